#pragma once

#include <cstdint>

// A stream of uniform random numbers for one block of Monte Carlo tables:
// xoshiro256** (Blackman and Vigna 2018), its state filled by SplitMix64 from
// the seed and the block's index, so that every block has a stream of its own
// whatever thread draws it.
class RandomStream {
public:
    RandomStream(std::uint64_t seed, std::uint64_t block)
    {
        std::uint64_t mix = seed ^ (block * 0xD1B54A32D192ED03ull);
        for (auto& word : state_)
            word = splitMix64(mix);
    }

    std::uint64_t next()
    {
        const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = rotl(state_[3], 45);
        return result;
    }

    // Uniform on [0, 1), 53 random bits.
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    static std::uint64_t splitMix64(std::uint64_t& x)
    {
        std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    std::uint64_t state_[4];
};
