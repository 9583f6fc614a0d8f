/*
 * Checks that the Ink object brings the shared colour table to Qt unaltered: the same names in the
 * same order, the same four components in both looks, and one change signal for a real switch of
 * the flag. The first test finds the colours by reflection, the second reads some through their
 * getters.
 */
#include <gtest/gtest.h>

#include <QMetaProperty>
#include <QSignalSpy>
#include <string>
#include <vector>

#include "hosts_ui/ink.hpp"
#include "hosts_ui_qt/ink.hpp"
#include "panel_fixture.hpp"

namespace hosts_ui_qt::testing {
namespace {

// Starting at propertyOffset leaves out what QObject itself declares, such as objectName. Names
// come in declaration order, and the type test drops properties that are not a QColor.
std::vector<std::string> colour_properties(const QObject& object) {
  std::vector<std::string> names;
  const QMetaObject* meta = object.metaObject();
  for (int at = meta->propertyOffset(); at < meta->propertyCount(); ++at) {
    if (meta->property(at).metaType() == QMetaType::fromType<QColor>())
      names.emplace_back(meta->property(at).name());
  }
  return names;
}

TEST(InkType, HasExactlyTheTablesColoursAndTheirValuesInBothLooks) {
  Ink palette;
  std::vector<std::string> table_names;
  for (const auto& entry : hosts_ui::ink::table) table_names.emplace_back(entry.name);
  // Whole lists are compared, so a missing, extra or reordered colour fails.
  EXPECT_EQ(colour_properties(palette), table_names);

  for (bool dark : {false, true}) {
    palette.set_dark(dark);
    for (const auto& entry : hosts_ui::ink::table) {
      const auto& want = dark ? entry.dark : entry.light;
      const QColor seen = palette.property(std::string(entry.name).c_str()).value<QColor>();
      EXPECT_EQ(seen, QColor(want.red, want.green, want.blue, want.alpha))
          << entry.name << (dark ? " dark" : " light");
    }
  }
}

TEST(InkType, StartsLightKeepsOpacityAndChangesOnlyOnANewFlag) {
  Ink palette;
  EXPECT_FALSE(palette.dark());
  EXPECT_EQ(palette.window_background(), QColor(0xf2, 0xf2, 0xf7));
  // The opacity stays the last component, not the first.
  EXPECT_EQ(palette.notice_tint(), QColor(0xff, 0xcc, 0x00, 0x22));

  QSignalSpy changed(&palette, &Ink::dark_changed);
  palette.set_dark(false);
  EXPECT_EQ(changed.count(), 0);
  palette.set_dark(true);
  palette.set_dark(true);
  // The second true repeats the flag, so the count stays at 1.
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(palette.notice_tint(), QColor(0xff, 0xcc, 0x00, 0x33));
  EXPECT_EQ(palette.white(), QColor(0xff, 0xff, 0xff));
  EXPECT_EQ(palette.text(), QColor(0xff, 0xff, 0xff));
}

}  // namespace
}  // namespace hosts_ui_qt::testing
