#pragma once
// A multicast event: the handler list behind a button's onClick or a
// slider's onValueChanged. Handlers run in the order they were added; a
// handler may add or remove handlers while the event runs (the change takes
// effect from the next invoke).

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = std::uint32_t;

    // Adds a handler; the id removes it again.
    Id addListener(Handler handler) {
        const Id id = nextId_++;
        handlers_.push_back({id, std::move(handler)});
        return id;
    }
    void removeListener(Id id) {
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    void removeAllListeners() { handlers_.clear(); }
    std::size_t listenerCount() const { return handlers_.size(); }

    // Calls every handler with the arguments.
    void invoke(Args... args) const {
        const std::vector<Entry> snapshot = handlers_;
        for (const Entry& e : snapshot)
            if (e.fn) e.fn(args...);
    }

private:
    struct Entry {
        Id id;
        Handler fn;
    };
    std::vector<Entry> handlers_;
    Id nextId_ = 1;
};

}  // namespace engine::ui
