// The shops' catalogue file: what it offers as built, and what the loader does with entries and files that
// are not right.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Content.h"
#include "content/ShopCatalogue.h"
#include "content/CatalogueText.h"
#include "content/templates/Characters.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/Resources.h"

namespace {

// Registers the content the catalogue refers to, and reduces a catalogue to its lists of
// identifiers so that a test can compare them in one step.
class ShopCatalogueTest : public ::testing::Test {
 public:
  void SetUp() override {
    // SetUp runs before each test, and the static flag keeps the registration to one per process.
    static bool once = false;
    if (!once) content::RegisterAll();
    once = true;
  }
  // Keeps the catalogue's order, so comparing the list checks the order of the skins as well as
  // which ones were taken.
  static std::vector<std::string> Paths(const content::ShopCatalogue& c) {
    std::vector<std::string> v;
    for (const Skins& s : c.skins->Skins) v.push_back(s.templatePath);
    return v;
  }
  static std::vector<std::string> Names(const content::ShopCatalogue& c) {
    std::vector<std::string> v;
    for (const Dance& d : c.dances->DanceList) v.push_back(d.DanceName);
    return v;
  }
};

using List = std::vector<std::string>;

// The built catalogue: at least six skins and four dances, defaults first, every one usable as it stands
// (a template, a picture, music and the animation), and no identifier inside another.
TEST_F(ShopCatalogueTest, TheBuiltCatalogueLoadsWholeWithTheDefaultsFirst) {
  eng::LogCapture log;
  const content::ShopCatalogue c = content::ReadShopCatalogue(content::CatalogueText());
  // The streamed part is evaluated only when the check fails, and then the log has at least one
  // line for front().
  EXPECT_FALSE(log.Contains("catalogue:")) << log.Lines().front();
  const List paths = Paths(c), names = Names(c);
  // ASSERT rather than EXPECT, because front() below must not be called on an empty list.
  ASSERT_GE(paths.size(), 6u);
  ASSERT_GE(names.size(), 4u);
  EXPECT_EQ(paths.front(), "Player/P_0");
  EXPECT_EQ(names.front(), "Swing");
  // Tries each pair both ways round, as containment is one-sided: "Player/P_1" lies inside
  // "Player/P_10" but not the reverse. Two equal identifiers fail as well, since a string contains
  // itself.
  for (const List* ids : {&paths, &names})
    for (size_t i = 0; i < ids->size(); ++i)
      for (size_t j = 0; j < ids->size(); ++j)
        if (i != j) {
          EXPECT_EQ((*ids)[i].find((*ids)[j]), std::string::npos) << (*ids)[j] << " in " << (*ids)[i];
        }
  for (const Skins& s : c.skins->Skins) {
    EXPECT_TRUE(eng::Resources::HasTemplate(s.templatePath)) << s.templatePath;
    EXPECT_TRUE(s.skinImg.valid()) << s.templatePath;
  }
  // A plain pointer that keeps nothing alive. The model it comes from stays in the world until
  // DestroyAll at the end, so the dance loop has to run before that.
  const eng::AnimatorController* animator = nullptr;
  {
    eng::GameObject* model = eng::Resources::Instantiate("Player/P_0");
    animator = model->GetComponent<eng::Animator>()->controller().get();
  }
  for (const Dance& d : c.dances->DanceList) {
    SCOPED_TRACE(d.DanceName);
    // A dance's name is its only key: "Swing" must be the clip "Music/Swing" and also, below, both
    // a parameter and a state of the animator.
    auto music = eng::Resources::Load<eng::AudioClip>("Music/" + d.DanceName);
    ASSERT_NE(music, nullptr);
    EXPECT_GT(music->length(), 2.0f);
    EXPECT_TRUE(d.DanceImg.valid());
    // An index of 0 or more means that the name was found.
    EXPECT_GE(animator->ParameterIndex(d.DanceName), 0);
    EXPECT_GE(animator->StateIndex(d.DanceName, 0), 0);
  }
  eng::World::Get().DestroyAll();
}

// Reads each text and compares the surviving identifiers, in order, with the expected ones. A file
// or section that yields nothing still gives the default skin and dance.
TEST_F(ShopCatalogueTest, MalformedEntriesAreSkippedAndBrokenFilesKeepTheDefaults) {
  struct Case {
    const char* name;
    const char* json;
    List skins, dances;
    const char* logged;  // a fragment of the expected log line; "" for none
  };
  // In the first case only entries 0 and 8 of the ten skins survive. Entries 1 to 7 fail for a
  // missing path, a negative price, a price beyond a 32-bit int's 2147483647, a fraction, an
  // unknown template, an empty name and not being an object. Entry 9 repeats the path that Cowboy
  // took, whereas the refused entries before Cowboy did not claim it. The log counts from 0, so
  // "skin 1" is NoPath.
  const Case cases[] = {
      {"bad entries",
       R"({"skins": [
            {"Name": "Spaceman", "templatePath": "Player/P_0", "skinPrice": 0},
            {"Name": "NoPath", "skinPrice": 5},
            {"Name": "Negative", "templatePath": "Player/P_1", "skinPrice": -1},
            {"Name": "Huge", "templatePath": "Player/P_1", "skinPrice": 3000000000},
            {"Name": "Real", "templatePath": "Player/P_1", "skinPrice": 1.5},
            {"Name": "Missing", "templatePath": "Player/P_77", "skinPrice": 5},
            {"Name": "", "templatePath": "Player/P_1", "skinPrice": 5},
            "Player/P_2",
            {"Name": "Cowboy", "templatePath": "Player/P_1", "skinPrice": 5},
            {"Name": "Again", "templatePath": "Player/P_1", "skinPrice": 5}],
          "dances": [{"DanceName": "Swing", "DancePrice": 0}, {"DanceName": "Moonwalk", "DancePrice": 5},
                     {"DanceName": "Disco"}, {"DanceName": "Robot", "DancePrice": 7}]})",
       {"Player/P_0", "Player/P_1"}, {"Swing", "Robot"}, "skin 1 skipped"},
      {"overlapping identifiers",
       R"({"skins": [{"Name": "A", "templatePath": "Player/P_0", "skinPrice": 0}],
           "dances": [{"DanceName": "Swing", "DancePrice": 0}, {"DanceName": "Swing", "DancePrice": 3}]})",
       {"Player/P_0"}, {"Swing"}, "\"Swing\" overlaps \"Swing\""},
      {"default left out", R"({"skins": [{"Name": "K", "templatePath": "Player/P_2", "skinPrice": 9}],
                               "dances": [{"DanceName": "Twist", "DancePrice": 9}]})",
       {"Player/P_0", "Player/P_2"}, {"Swing", "Twist"}, "the default skin \"Player/P_0\" is missing"},
      {"empty sections", R"({"skins": [], "dances": []})", {"Player/P_0"}, {"Swing"}, "no usable skin"},
      {"sections of the wrong kind", R"({"skins": {}, "dances": 3})", {"Player/P_0"}, {"Swing"}, "is not a list"},
      {"no sections", R"({"maps": []})", {"Player/P_0"}, {"Swing"}, "no \"skins\" section"},
      {"not JSON", "{\"skins\": [", {"Player/P_0"}, {"Swing"}, "not a JSON object"},
      {"not an object", "[1, 2]", {"Player/P_0"}, {"Swing"}, "not a JSON object"},
      {"empty file", "", {"Player/P_0"}, {"Swing"}, "not a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::LogCapture log;
    const content::ShopCatalogue cat = content::ReadShopCatalogue(c.json);
    // A default that the file leaves out is put back at the front: a file with only "Player/P_2"
    // gives "Player/P_0", then "Player/P_2".
    EXPECT_EQ(Paths(cat), c.skins);
    EXPECT_EQ(Names(cat), c.dances);
    if (*c.logged) {
      // Looks for one fragment only; a case with several bad entries may log more lines than this.
      EXPECT_TRUE(log.Contains(c.logged));
    }
    // What is offered is always whole: a picture for every item, a price of zero for the defaults.
    for (const Skins& s : cat.skins->Skins) EXPECT_TRUE(s.skinImg.valid());
    EXPECT_EQ(cat.skins->Skins.front().skinPrice, 0);
  }
}

}  // namespace
