/*
 * Lists the names of a folder's entries in stored order; an unknown folder gives an empty list.
 */
#include "engine/Resources.h"

namespace engine {

std::vector<std::string> Resources::names(std::string_view folder) const {
    std::vector<std::string> out;
    auto it = folders_.find(folder);
    if (it != folders_.end())
        for (const Entry& e : it->second) out.push_back(e.name);
    return out;
}

}  // namespace engine
