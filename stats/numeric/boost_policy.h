#pragma once

#include <boost/math/policies/policy.hpp>

// Boost.Math reports errors by value here (infinity, not-a-number, 0), never by
// an exception: the engine's errors are outcomes. Doubles stay doubles: the
// default promotion to long double makes lgamma ten times slower for no
// accuracy the tests can see.
using NoThrowPolicy =
    boost::math::policies::policy<boost::math::policies::domain_error<boost::math::policies::ignore_error>,
                                  boost::math::policies::pole_error<boost::math::policies::ignore_error>,
                                  boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
                                  boost::math::policies::underflow_error<boost::math::policies::ignore_error>,
                                  boost::math::policies::evaluation_error<boost::math::policies::ignore_error>,
                                  boost::math::policies::rounding_error<boost::math::policies::ignore_error>,
                                  boost::math::policies::promote_double<false>>;
