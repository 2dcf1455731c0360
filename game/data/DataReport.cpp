/*
 * Turns the live records into JSON for the run report without changing them: the hero passes
 * through the save writer and is parsed back, and each slot list becomes name and count pairs.
 */
#include "data/DataReport.h"

#include "data/DataManager.h"
#include "data/JsonForm.h"

namespace game {
namespace {

nlohmann::json SlotsReport(const SlotList& list) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& slot : list) {
        // A null slot or a slot without an item still gets an entry, so positions in the report
        // match positions in the list.
        const DataItem* item = slot ? slot->DataItem().get() : nullptr;
        out.push_back({{"name", item ? item->Name() : std::string()}, {"count", slot ? slot->Count() : 0}});
    }
    return out;
}

}  // namespace

nlohmann::json DataReportSections(const DataManager& data) {
    nlohmann::json report = nlohmann::json::object();
    // The hero through our own writer, so the report shows exactly what a save holds.
    const DataPlayer* hero = data.Hero();
    report["hero"] = hero ? nlohmann::json::parse(ToJson(*hero)) : nlohmann::json::object();
    report["lists"] = {
        {"Shop", SlotsReport(data.listDataShop)},     {"Knapsack", SlotsReport(data.listDataKnapsack)},
        {"Equip", SlotsReport(data.listDataEquip)},   {"Action", SlotsReport(data.listDataAction)},
        {"QiangHua", SlotsReport(data.listData强化)}, {"DaZao", SlotsReport(data.listData打造)},
    };
    return report;
}

}  // namespace game
