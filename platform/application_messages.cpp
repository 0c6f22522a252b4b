// Messages between windows: publish and subscribe, the last message of each type kept.

#include "platform/qt_views.h"

#include <algorithm>

void Application::publish(std::type_index type, std::shared_ptr<const void> message)
{
    lastMessages_.insert_or_assign(type, message);
    // A receiver may open or close windows: each subscription is looked up
    // again before it receives, and one made meanwhile has had the message.
    std::vector<std::uint64_t> receivers;
    for (const Subscription& subscription : subscriptions_)
        if (subscription.type == type)
            receivers.push_back(subscription.id);
    for (const std::uint64_t id : receivers) {
        const auto found = std::find_if(subscriptions_.begin(), subscriptions_.end(),
                                        [id](const Subscription& kept) { return kept.id == id; });
        if (found != subscriptions_.end()) {
            const Receiver receive = found->receive;  // the subscription may end while it runs
            receive(message.get());
        }
    }
}

void Application::subscribe(std::type_index type, Window& subscriber, Receiver receive)
{
    subscriptions_.push_back({++lastSubscription_, type, &subscriber, receive});
    if (const auto last = lastMessages_.find(type); last != lastMessages_.end()) {
        const std::shared_ptr<const void> message = last->second;  // kept while it is received
        receive(message.get());
    }
}
