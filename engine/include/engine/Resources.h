#pragma once
// Assets registered by folder path and looked up by name or by position, as
// the content authors them. Any type can be stored; a lookup asks for a type
// and skips entries of other types.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class GameObject;

// An object template: instantiating it creates an object with this name and
// lets build() fill in its components and children.
struct Prefab {
    std::string name;
    std::function<void(GameObject&)> build;
};

class Resources {
public:
    template <class T>
    void add(const std::string& folder, const std::string& name, std::shared_ptr<T> asset) {
        folders_[folder].push_back(Entry{name, std::type_index(typeid(T)), std::move(asset)});
    }
    // Every asset of type T under the folder, in the order they were added.
    template <class T>
    std::vector<std::shared_ptr<T>> loadAll(std::string_view folder) const {
        std::vector<std::shared_ptr<T>> out;
        auto it = folders_.find(folder);
        if (it == folders_.end()) return out;
        for (const Entry& e : it->second)
            if (e.type == std::type_index(typeid(T))) out.push_back(std::static_pointer_cast<T>(e.asset));
        return out;
    }
    // The asset named `name` in the folder, or nullptr.
    template <class T>
    std::shared_ptr<T> load(std::string_view folder, std::string_view name) const {
        auto it = folders_.find(folder);
        if (it == folders_.end()) return nullptr;
        for (const Entry& e : it->second)
            if (e.name == name && e.type == std::type_index(typeid(T))) return std::static_pointer_cast<T>(e.asset);
        return nullptr;
    }
    std::vector<std::string> names(std::string_view folder) const;
    void clear() { folders_.clear(); }

private:
    struct Entry {
        std::string name;
        std::type_index type;
        std::shared_ptr<void> asset;
    };
    std::map<std::string, std::vector<Entry>, std::less<>> folders_;
};

}  // namespace engine
