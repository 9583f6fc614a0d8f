// The removal section in each of its stages, and the height the window gets
// for each: nothing of a stage, its buttons included, lies below the window.

#include <QTest>

#include "settings_fixture.hpp"

namespace hosts_ui_qt::testing {
namespace {

using hosts_ui::settings::Asked;
using hosts_ui::settings::NotAsked;
using hosts_ui::settings::RemovalStage;
using hosts_ui::settings::Said;

const std::string said_after_success =
    "putting the file back: done\nunregistering the helper: done\nforgetting the sets, the settings and "
    "the journal: done\n\ntarnwick stops when you close this window.";

struct Stage {
  const char* name;
  RemovalStage stage;
  const char* block;       // the block that shows
  const char* last_item;   // its lowest element
  float specified;         // the height the window asks for by the formula
};

const Stage stages[] = {
    {"not-asked", NotAsked{}, "stage_not_asked", "remove_button", 438},
    {"asked", Asked{}, "stage_asked", "remove_everything_button", 578},
    {"said", Said{said_after_success}, "removal_said", "removal_said", 438},
};

TEST_F(SettingsTest, EachStageShowsOneBlockWhollyInsideTheWindowInBothLooks) {
  for (const bool dark : {false, true}) {
    for (const Stage& s : stages) {
      SCOPED_TRACE(std::string(s.name) + (dark ? " dark" : " light"));
      auto view = sample_settings();
      view.removal = s.stage;
      open(view, dark);
      const QImage picture = render();
      keep_picture(picture, std::string("settings-") + s.name + (dark ? "-dark" : "-light"));

      for (const char* block : {"stage_not_asked", "stage_asked", "removal_said"}) {
        EXPECT_EQ(items(block).size(), block == std::string(s.block) ? 1u : 0u) << block;
      }
      const QRectF last = rect_of(item(s.last_item));
      EXPECT_LE(last.bottom(), window->height() - 16) << "cut off at " << window->height();
      EXPECT_GE(window->height(), s.specified);
      EXPECT_GE(settings->get_window_height(), s.specified);
      EXPECT_EQ(window->width(), 660);
      settings.reset();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
}

}  // namespace
}  // namespace hosts_ui_qt::testing
