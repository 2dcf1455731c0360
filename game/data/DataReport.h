#pragma once
// The data sections of the run report: the hero record and the six slot lists.

#include <nlohmann/json.hpp>

namespace game {

class DataManager;

// {"hero": the hero under its save-file keys, "lists": {"Shop", "Knapsack",
// "Equip", "Action", "QiangHua", "DaZao": [{"name", "count"}, ...] in list order}}.
nlohmann::json DataReportSections(const DataManager& data);

}  // namespace game
