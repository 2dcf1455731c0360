// The records' JSON object form: exact texts, round trips, the reader's key
// rules and the malformed inputs it refuses.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "data/Catalogue.h"
#include "data/JsonForm.h"
#include "data/Records.h"

namespace {

using game::DataItem;
using game::DataPlayer;
using game::DataSlot;
using nlohmann::json;

// Keys come in a fixed order and without spaces, and the text is compared as a whole, so a
// reordered key or an added blank fails the test.
const char* const kSwordSlot =
    R"({"DataItem":{"Type":"Sword","Name":"SwordStar1","Value":10,"Level":1,"Attribute":5,"CriticalChance":0,)"
    R"("Amount":1,"IsStackable":false,"Star":1},"Count":1})";
const char* const kNewHero =
    R"({"MaxHp":50,"CurrentHp":50,"BaseHp":50,"CurrentAttack":10,"BaseAttack":10,"CurrentDefence":6,)"
    R"("BaseDefence":6,"AttackSpeed":0.8,"AttackDistance":2.0,"CriticalChance":0,"IsCritical":false,"Level":1,)"
    R"("UpgradeNeedExp":10,"CurrentExp":0,"Money":10})";

TEST(JsonGolden, RecordsAreWrittenByteExact) {
    const auto sword = game::MakeStarList(1).front();
    EXPECT_EQ(game::ToJson(DataSlot(sword, 1)), kSwordSlot);
    EXPECT_EQ(game::ToJson(*game::MakeNewHero()), kNewHero);
    EXPECT_EQ(game::ToJson(*game::MakeEmptySlot("vuzo")),
              R"({"DataItem":{"Type":"vuzo","Name":"vuzo","Value":0,"Level":0,"Attribute":0,"CriticalChance":0,)"
              R"("Amount":0,"IsStackable":false,"Star":0},"Count":0})");
    EXPECT_EQ(game::ToJson(DataItem("BloodBottle", "BloodBottleStar5", -7, INT_MIN, INT_MAX, 0, 1, true, 5)),
              R"({"Type":"BloodBottle","Name":"BloodBottleStar5","Value":-7,"Level":-2147483648,)"
              R"("Attribute":2147483647,"CriticalChance":0,"Amount":1,"IsStackable":true,"Star":5})");
    std::vector<std::shared_ptr<DataSlot>> none;
    EXPECT_EQ(game::ToJsonArray(none), "[]");
    std::vector<std::shared_ptr<DataSlot>> two{std::make_shared<DataSlot>(sword, 1), game::MakeEmptySlot()};
    EXPECT_EQ(game::ToJsonArray(two), std::string("[") + kSwordSlot + "," + game::ToJson(*two[1]) + "]");
}

TEST(JsonGolden, SlotWithoutItemIsWrittenWithAnAllZeroItem) {
    // Never made by the game, but a file written from it must stay readable.
    const std::string text = game::ToJson(DataSlot(nullptr, 3));
    // A missing item is written as an object with empty texts and zeros because the reader refuses
    // "DataItem":null. The missing item does not survive the trip: reading this text gives the
    // slot an item.
    EXPECT_EQ(text, R"({"DataItem":{"Type":"","Name":"","Value":0,"Level":0,"Attribute":0,"CriticalChance":0,)"
                    R"("Amount":0,"IsStackable":false,"Star":0},"Count":3})");
    EXPECT_NE(game::FromJson<DataSlot>(json::parse(text)), nullptr);
}

// Fifteen significant digits are written and trailing zeros dropped, so 0.1 + 0.2 gives 0.3. A
// whole number keeps ".0". From 1E+15 upwards and for values as small as 0.00001 the exponent form
// takes over, with a sign, at least two digits and no added ".0". NaN and infinity, which JSON
// cannot express, become 0.0.
TEST(JsonGolden, DoublesUseTheGeneralFormatWithFifteenDigits) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.8, "0.8"},
        {2.0, "2.0"},
        {100.0, "100.0"},
        {-2.5, "-2.5"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.0 / 3.0, "0.333333333333333"},
        {0.1 + 0.2, "0.3"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {123456789012345.0, "123456789012345.0"},
        {1e15, "1E+15"},
        {1234567890123456.0, "1.23456789012346E+15"},
        {1.5e300, "1.5E+300"},
        {std::numeric_limits<double>::quiet_NaN(), "0.0"},
        {std::numeric_limits<double>::infinity(), "0.0"},
    };
    // Comparing texts rather than numbers tells -0.0 from 0.0, which are equal as doubles.
    for (const Case& c : cases) EXPECT_EQ(game::FormatJsonDouble(c.value), c.text) << c.text;
}

TEST(JsonGolden, TextsAreEscaped) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"SwordStar1", "\"SwordStar1\""},
        {"a\"b\\c/d", "\"a\\\"b\\\\c/d\""},
        {"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001F\\u007F\""},
        {std::string("\0", 1), "\"\\u0000\""},
        {"\xC3\xA9", "\"\\u00E9\""},  // é
        {"强化", "\"\\u5F3A\\u5316\""},
        {"\xF0\x9F\x98\x80", "\"\\uD83D\\uDE00\""},  // U+1F600 as a surrogate pair
        {"a\xFFz", "\"a\\uFFFDz\""},                 // not UTF-8
        {"\xE5\xBC", "\"\\uFFFD\\uFFFD\""},          // truncated sequence
        {" ~", "\" ~\""},
    };
    for (const Case& c : cases) {
        std::string out;
        game::AppendJsonText(out, c.in);
        EXPECT_EQ(out, c.out);
    }
}

TEST(JsonRoundTrip, RecordsComeBackEqual) {
    DataItem item("Staff", "名字 \"quoted\" \\ tab\t 😀", INT_MIN, INT_MAX, -1, 99, 0, true, 5);
    const std::string itemText = game::ToJson(item);
    auto itemBack = game::FromJson<DataItem>(json::parse(itemText));
    ASSERT_NE(itemBack, nullptr);
    EXPECT_EQ(game::ToJson(*itemBack), itemText);
    // Equal texts alone could hide a character that the writer had already lost, so the name
    // itself is compared as well.
    EXPECT_EQ(itemBack->Name(), item.Name());

    DataSlot slot(std::make_shared<DataItem>(item), -3);
    auto slotBack = game::FromJson<DataSlot>(json::parse(game::ToJson(slot)));
    ASSERT_NE(slotBack, nullptr);
    EXPECT_EQ(game::ToJson(*slotBack), game::ToJson(slot));
    EXPECT_NE(slotBack->DataItem(), slot.DataItem()) << "a read record is a fresh object";

    // The whole numbers all differ, so a reader that swapped two of these fields would change the
    // text.
    DataPlayer hero(1, 2, 3, 4, 5, 6, 7, 0.8, 2.0, 30, true, 100, INT_MAX, INT_MIN, 123456);
    auto heroBack = game::FromJson<DataPlayer>(json::parse(game::ToJson(hero)));
    ASSERT_NE(heroBack, nullptr);
    EXPECT_EQ(game::ToJson(*heroBack), game::ToJson(hero));
    EXPECT_EQ(heroBack->AttackSpeed(), 0.8);
    EXPECT_EQ(heroBack->AttackDistance(), 2.0);
}

TEST(JsonReader, KeysMatchExactlyUnknownSkippedMissingAtDefaults) {
    // An extra key (of any shape), a key in the wrong case, and most keys absent.
    auto hero = game::FromJson<DataPlayer>(
        json::parse(R"({"Money":777,"Nickname":{"deep":[1,2,{"x":null}]},"maxHp":5,"Level":3})"));
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->Money(), 777);
    EXPECT_EQ(hero->Level(), 3);
    // "maxHp" counts as an unknown key and is skipped, so the real field stays at zero, not at the
    // 50 of a new hero.
    EXPECT_EQ(hero->MaxHp(), 0) << "keys are case-sensitive";
    EXPECT_EQ(hero->AttackSpeed(), 0.0);
    EXPECT_FALSE(hero->IsCritical());

    auto noCount = game::FromJson<DataSlot>(json::parse(R"({"DataItem":{"Name":"SwordStar1"}})"));
    ASSERT_NE(noCount, nullptr);
    EXPECT_EQ(noCount->Count(), 0);
    ASSERT_NE(noCount->DataItem(), nullptr);
    EXPECT_EQ(noCount->DataItem()->Name(), "SwordStar1");
    EXPECT_EQ(noCount->DataItem()->Type(), "");

    auto noItem = game::FromJson<DataSlot>(json::parse(R"({"Count":4})"));
    ASSERT_NE(noItem, nullptr);
    // A slot without the key is accepted with a null item, whereas an explicit null is refused in
    // the table of the next test.
    EXPECT_EQ(noItem->DataItem(), nullptr);
    EXPECT_EQ(noItem->Count(), 4);

    // An integer is a fine double.
    auto whole = game::FromJson<DataPlayer>(json::parse(R"({"AttackDistance":2})"));
    ASSERT_NE(whole, nullptr);
    // The reverse does not hold: an integer field refuses 1.0.
    EXPECT_EQ(whole->AttackDistance(), 2.0);
}

TEST(JsonReader, RefusesValuesOfTheWrongKind) {
    enum Kind { Item, Slot, Player };
    struct Case {
        Kind kind;
        const char* text;
        bool accepted;
    };
    // Integer fields must fit a 32-bit int and be written without fraction or exponent, so 1e2 is
    // refused although it equals 100. 18446744073709551615 is the largest unsigned 64-bit value
    // and would turn into -1 if it were simply cut down to an int. A bad field inside the item
    // refuses the whole slot. Whether a number makes sense in the game is not checked: a count of
    // -3 passes.
    const Case cases[] = {
        {Item, R"({"Value":2147483647,"Level":-2147483648})", true},
        {Item, R"({"Value":2147483648})", false},
        {Item, R"({"Level":-2147483649})", false},
        {Item, R"({"Value":18446744073709551615})", false},
        {Item, R"({"Value":1.0})", false},
        {Item, R"({"Value":1e2})", false},
        {Item, R"({"Value":true})", false},
        {Item, R"({"Value":"5"})", false},
        {Item, R"({"Value":null})", false},
        {Item, R"({"IsStackable":1})", false},
        {Item, R"({"IsStackable":"true"})", false},
        {Item, R"({"Name":5})", false},
        {Item, R"({"Type":null})", false},
        {Item, R"(["Type","Sword"])", false},
        {Item, R"("Sword")", false},
        {Slot, R"({"DataItem":[],"Count":1})", false},
        {Slot, R"({"DataItem":null,"Count":1})", false},
        {Slot, R"({"DataItem":{"Star":"1"},"Count":1})", false},
        {Slot, R"({"DataItem":{},"Count":-3})", true},
        {Slot, R"({"DataItem":{},"Count":99.5})", false},
        {Slot, R"(7)", false},
        {Player, R"({"AttackSpeed":"0.8"})", false},
        {Player, R"({"AttackSpeed":false})", false},
        {Player, R"({"AttackSpeed":-1.5e300})", true},
        {Player, R"({"IsCritical":0})", false},
        {Player, R"({"Money":-0})", true},
    };
    for (const Case& c : cases) {
        // Each text is valid JSON and parses here, so a refusal comes from FromJson and not from
        // the parser.
        const json j = json::parse(c.text);
        std::string why;
        bool ok = false;
        if (c.kind == Item) ok = game::FromJson<DataItem>(j, &why) != nullptr;
        if (c.kind == Slot) ok = game::FromJson<DataSlot>(j, &why) != nullptr;
        if (c.kind == Player) ok = game::FromJson<DataPlayer>(j, &why) != nullptr;
        EXPECT_EQ(ok, c.accepted) << c.text;
        if (!c.accepted) {
            // The wording is left open, but a refusal must give some reason.
            EXPECT_FALSE(why.empty()) << c.text;
        }
    }
}

TEST(Records, ItemSharedByTwoSlotsShowsChangesInBoth) {
    auto item = game::MakeStarList(1).front();
    DataSlot a(item, 1);
    DataSlot b(item, 1);
    a.DataItem()->SetLevel(4);
    EXPECT_EQ(b.DataItem()->Level(), 4);
}

TEST(Records, ConstructorsFillTheirMembersInTableOrder) {
    DataItem item("Sword", "SwordStar2", 25, 1, 5, 7, 1, false, 2);
    EXPECT_EQ(item.Type(), "Sword");
    EXPECT_EQ(item.Name(), "SwordStar2");
    EXPECT_EQ(item.Value(), 25);
    EXPECT_EQ(item.Level(), 1);
    EXPECT_EQ(item.Attribute(), 5);
    EXPECT_EQ(item.CriticalChance(), 7);
    EXPECT_EQ(item.Amount(), 1);
    EXPECT_FALSE(item.IsStackable());
    EXPECT_EQ(item.Star(), 2);
    // The two-argument constructor leaves the numbers at zero and the flag false.
    DataItem named("Bow", "BowStar3");
    EXPECT_EQ(game::ToJson(named), R"({"Type":"Bow","Name":"BowStar3","Value":0,"Level":0,"Attribute":0,)"
                                   R"("CriticalChance":0,"Amount":0,"IsStackable":false,"Star":0})");
    game::DataEnemy enemy(100, 90, 12, 4, 1.5f, 2.5f, 10, true, 33);
    EXPECT_EQ(enemy.MaxHp(), 100);
    EXPECT_EQ(enemy.CurrentHp(), 90);
    EXPECT_EQ(enemy.Attack(), 12);
    EXPECT_EQ(enemy.Defence(), 4);
    EXPECT_EQ(enemy.AttackSpeed(), 1.5f);
    EXPECT_EQ(enemy.AttackDistance(), 2.5f);
    EXPECT_EQ(enemy.CriticalChance(), 10);
    EXPECT_TRUE(enemy.IsCritical());
    EXPECT_EQ(enemy.Exp(), 33);
    // These numbers are pinned, so a member added ahead of them that shifts their values fails
    // here.
    EXPECT_EQ(static_cast<int>(game::SlotType::强化), 9);
    EXPECT_EQ(static_cast<int>(game::SlotType::打造), 10);
    EXPECT_EQ(static_cast<int>(game::SlotType::Glove), 6);
    EXPECT_EQ(static_cast<int>(game::EnemyStates::DEATH), 3);
}

TEST(Unescape, UndoesEveryEscapeOfTheWriter) {
    struct Case {
        std::string in;
        std::string out;
        bool keepsJson;
    };
    const Case cases[] = {
        {R"(["SwordStar1",1])", R"(["SwordStar1",1])", true},
        {R"("\u00E9\u5f3a")", "\"\xC3\xA9强\"", true},
        {R"("\uD83D\uDE00")", "\"\xF0\x9F\x98\x80\"", true},
        {R"("\uD83D")", "\"\xEF\xBF\xBD\"", false},  // a lone surrogate
        {R"("\uDE00x")", "\"\xEF\xBF\xBDx\"", false},
        {R"("a\"b")", R"("a"b")", false},
        {R"("a\\b")", R"("a\b")", false},
        {R"("\b\t\n\f\r")", "\"\b\t\n\f\r\"", false},
        {R"("\u0041\u007F")", "\"A\x7F\"", true},
        {R"("\u0001")", "\"\x01\"", false},
        {R"("\\u0041")", R"("\u0041")", false},                // an escaped backslash, then plain text
        {R"("\/\x\u12G4\u12")", R"("\/\x\u12G4\u12")", true},  // not escapes of the writer: left alone
        {"\\", "\\", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::UnescapeJson(c.in), c.out) << c.in;
        EXPECT_EQ(game::UnescapeKeepsJson(c.in), c.keepsJson) << c.in;
    }
}

TEST(JsonNesting, CountsBracketsOutsideTexts) {
    // The array, the slot and the item make three levels, so a limit of 3 passes and 2 does not.
    EXPECT_TRUE(game::JsonNestingWithin(R"([{"DataItem":{}}])", 3));
    EXPECT_FALSE(game::JsonNestingWithin(R"([{"DataItem":{}}])", 2));
    // The escaped quote does not end the text, so the four braces after it do not count; were it
    // taken as the end, the depth would reach five.
    EXPECT_TRUE(game::JsonNestingWithin(R"(["[[[[[[\"{{{{"])", 1));
    // The brackets are never closed: too much depth is reported without needing a balanced text.
    EXPECT_FALSE(game::JsonNestingWithin(std::string(100, '['), 16));
}

}  // namespace
