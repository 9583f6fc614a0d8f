// The settings window's frame and sections, laid out for real: where each
// part stands, what it says, and that a switch or a button only asks.

#include <QTest>

#include "panel_fixture.hpp"
#include "settings_fixture.hpp"

namespace hosts_ui_qt::testing {
namespace {

namespace login = hosts_registration::login;

// Geometry is compared with exact equality on rectangles from rect_of(), in window coordinates, so
// the tests can add up margins and widths: a margin of 16, a left column of 300, then 16, a
// separator of 1 and 16 more put the right column at 349. The helpers find parts by object name,
// so renaming an item in the window's layout breaks the tests here.
class SettingsLayout : public SettingsTest {
 protected:
  // Each item 14 below the one before it, all at x and of the given width.
  static void expect_stacked(const std::vector<QQuickItem*>& parts, double x, double width) {
    for (std::size_t i = 0; i < parts.size(); ++i) {
      // A fatal assertion leaves this function but not the test that called it, which goes on with
      // its own checks. The index is printed because a null part has no name to show.
      ASSERT_NE(parts[i], nullptr) << i;
      const QRectF at = rect_of(parts[i]);
      EXPECT_EQ(at.x(), x) << parts[i]->objectName().toStdString();
      EXPECT_EQ(at.width(), width) << parts[i]->objectName().toStdString();
      // The first part has no predecessor, so only its x and width are checked here. A test that
      // cares where the stack begins checks that itself, as is done for cache_heading at 16.
      if (i == 0) continue;
      const QRectF before = rect_of(parts[i - 1]);
      // For a QRectF, bottom() is y plus height, with nothing subtracted: a part at 100 that is 20
      // high ends at 120, and the next must start at 134.
      EXPECT_EQ(at.y(), before.bottom() + 14)
          << parts[i - 1]->objectName().toStdString() << " then " << parts[i]->objectName().toStdString();
    }
  }

  // The order is top to bottom, which expect_stacked() relies on, and tests that compare two
  // snapshots pair them by index. The last two names belong to the command line, so this list
  // suits only a window that offers it.
  std::vector<QQuickItem*> left_parts() const {
    std::vector<QQuickItem*> parts;
    for (const char* name : {"cache_heading", "system_row", "browsers_row", "drop_row", "dropped_line",
                             "rule_above_launch", "launch_row", "rule_above_updates", "updates_row",
                             "updates_status_row", "command_line_texts", "command_line_row"}) {
      parts.push_back(item(name));
    }
    return parts;
  }
  // All switch rows use the same inner names, "label", "knob" and "touch", so a lookup has to
  // start from the row and not from the window.
  QString label_of(const char* row) const { return item("label", item(row))->property("text").toString(); }
  // The x is relative to the knob's parent, not to the window: 16 when the switch is on and 2 when
  // it is off.
  double knob_x(const char* row) const { return item("knob", item(row))->x(); }
};

TEST_F(SettingsLayout, TheFrameStandsInTwoColumnsAndOnlyTheRightOneWidens) {
  open(sample_settings());
  EXPECT_EQ(window->title(), "tarnwick settings");
  // At least 560 wide, and wider where the right column's one-line texts
  // need it with the fonts at hand; it opens at 660 or at that least width.
  const int least = window->minimumWidth();
  const double widest = std::max(item("places_list")->property("widest").toDouble(),
                                 item("removal_section")->property("widest").toDouble());
  // The 365 is what lies beside the right column's content: 349 to its left and a margin of 16 to
  // its right. A widest text of 250 gives 615, while one of 190 gives 555 and the floor of 560
  // wins.
  EXPECT_EQ(least, std::max(560, static_cast<int>(365 + widest)));
  EXPECT_EQ(window->minimumHeight(), 320);
  EXPECT_EQ(window->size(), QSize(std::max(660, least), 438));
  // The opening width, the least and a generous one. The left column and the separator must give
  // the same rectangles for all three, while the right column takes the rest: 295 at 660, 535 at
  // 900. The height 406 is 438 less the two margins.
  for (const int width : {std::max(660, least), least, 900}) {
    SCOPED_TRACE(width);
    resize(width, 438);
    EXPECT_EQ(rect_of(item("left_column")), QRectF(16, 16, 300, 406));
    EXPECT_EQ(rect_of(item("column_separator")), QRectF(332, 16, 1, 406));
    EXPECT_EQ(rect_of(item("right_column")), QRectF(349, 16, width - 365, 406));
  }
}

TEST_F(SettingsLayout, TheLeftColumnStacksItsPartsWithTheirTextsAndSizes) {
  open(sample_settings());
  expect_stacked(left_parts(), 16, 300);
  EXPECT_EQ(rect_of(item("cache_heading")).y(), 16);
  EXPECT_EQ(text_of("cache_heading"), "After a change is applied");
  EXPECT_EQ(label_of("system_row"), "Drop the system's name cache");
  EXPECT_EQ(label_of("browsers_row"), "Drop the browsers' name caches");
  EXPECT_EQ(text_of("drop_text"), "Or drop them now, whatever the switches say");
  EXPECT_EQ(text_of("launch_label"), "Start with the system");
  EXPECT_EQ(text_of("updates_title"), "Check for newer versions");
  EXPECT_EQ(text_of("version_line"), "You have 0.1.0");
  EXPECT_EQ(text_of("updates_explanation"), "Asks one fixed address, and says nothing about this machine");
  EXPECT_EQ(text_of("updates_said"), "This is the newest version");
  EXPECT_EQ(text_of("command_line_title"), "Command line");
  EXPECT_EQ(text_of("command_line_explanation"), "Puts tarnwick on your PATH so a shell can find it by name");

  for (const char* row : {"system_row", "browsers_row", "launch_row", "updates_row"}) {
    SCOPED_TRACE(row);
    const QRectF at = rect_of(item(row));
    const auto switches = items("touch", item(row));
    // Exactly one touch area per row, so front() below is the row's switch and not one of several.
    ASSERT_EQ(switches.size(), 1u);
    // The switch is 34 wide and ends with the 300-wide column, so it starts 266 into it, at 282 in
    // the window.
    EXPECT_EQ(rect_of(switches.front()), QRectF(16 + 266, at.y(), 34, 20))
        << "at the row's right end and top";
    EXPECT_GE(at.height(), 20);
  }
  // What the switch leaves of the column: 300 less 34, less a gap of 8.
  EXPECT_EQ(rect_of(item("label", item("system_row"))).width(), 258);
  const QRectF drop_row = rect_of(item("drop_row"));
  // The column's buttons are 90 wide and end at its right edge, hence the offset of 210. The text
  // beside them gets 202, which leaves a gap of 8.
  EXPECT_EQ(rect_of(item("drop_button")), QRectF(16 + 210, drop_row.y(), 90, 24));
  EXPECT_EQ(rect_of(item("drop_text")).width(), 202);
  // The taller of button and wrapped text decides, so the row grows with fonts that need more than
  // 24 for the text.
  EXPECT_EQ(drop_row.height(), std::max(24.0, item("drop_text")->implicitHeight()));
  // With the height fixed, a message that appears or goes away does not push the parts below it.
  EXPECT_EQ(rect_of(item("dropped_line")).height(), 14) << "also while empty";
  const QRectF status = rect_of(item("updates_status_row"));
  EXPECT_EQ(status.height(), 24);
  EXPECT_EQ(rect_of(item("updates_said")), QRectF(16, status.y(), 202, 24));
  EXPECT_EQ(rect_of(item("updates_button")), QRectF(16 + 210, status.y(), 90, 24));
  const QRectF result = rect_of(item("command_line_row"));
  EXPECT_EQ(rect_of(item("command_line_button")), QRectF(16 + 210, result.y(), 90, 24));
}

TEST_F(SettingsLayout, WithoutTheCommandLineItsSectionGoesAndNothingElseMoves) {
  open(sample_settings());
  std::vector<QRectF> with;
  // The rectangles are copied as values because the items themselves go away with the first
  // window.
  for (QQuickItem* part : left_parts()) with.push_back(rect_of(part));
  settings.reset();
  // Deferred deletions normally wait for the event loop. Sending them now, to all receivers,
  // clears away the first window before the second opens, so lookups by name cannot meet
  // leftovers.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  auto view = sample_settings();
  view.command_line_offered = false;
  open(view);
  EXPECT_TRUE(items("command_line_section").empty());
  EXPECT_TRUE(items("command_line_button").empty());
  // The first ten names of left_parts() in the same order, so that with[i] is the earlier
  // rectangle of kept[i]. The two command-line entries at the end of that snapshot have no
  // counterpart here.
  const char* kept[] = {"cache_heading", "system_row",        "browsers_row", "drop_row",
                        "dropped_line",  "rule_above_launch", "launch_row",   "rule_above_updates",
                        "updates_row",   "updates_status_row"};
  for (std::size_t i = 0; i < std::size(kept); ++i) EXPECT_EQ(rect_of(item(kept[i])), with[i]) << kept[i];
}

TEST_F(SettingsLayout, ASwitchAsksForTheOppositeAndMovesOnlyWhenSet) {
  open(sample_settings());  // the system's cache on, the browsers' off, the login item on, updates on
  struct Case {
    const char* row;
    const char* call;
    double knob;
  };
  // The call carries the opposite of the value now shown, and the knob column is where the knob
  // stands both before and after the click. The system's cache is on, for example, so its click
  // asks for false and the knob stays at 16.
  const Case cases[] = {
      {"system_row", "reset_system_toggled false", 16},
      {"browsers_row", "reset_browsers_toggled true", 2},
      {"launch_row", "launch_toggled false", 16},
      {"updates_row", "updates_toggled false", 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    calls.clear();
    click(item("touch", item(c.row)));
    settle();
    EXPECT_EQ(calls, std::vector<std::string>{c.call});
    EXPECT_EQ(knob_x(c.row), c.knob) << "the switch stays where it was";
  }
  // The clicks were reported through the calls alone; the window did not write the values it asked
  // for.
  EXPECT_TRUE(settings->get_reset_system());
  EXPECT_FALSE(settings->get_reset_browsers());

  // Once the shell sets the value, the knob and the track follow.
  settings->set_reset_browsers(true);
  settle();
  // From 2 to 16, with no click involved: the position follows the value that was set.
  EXPECT_EQ(knob_x("browsers_row"), 16);
  const QImage picture = render();
  const QRectF track = rect_of(item("track", item("browsers_row")));
  // Sampled near the track's left end, which is bare now that the knob has moved to the right.
  EXPECT_TRUE(near(SettingsTest::pixel(picture, track.x() + 6, track.center().y()), ink("success", false)));
  calls.clear();
  click(item("touch", item("browsers_row")));
  // The same switch now asks for false, because the request is worked out from the current value
  // and not remembered from the earlier click.
  EXPECT_EQ(calls, std::vector<std::string>{"reset_browsers_toggled false"});
}

TEST_F(SettingsLayout, ChangingTheLookRecoloursWithoutMovingAnything) {
  open(sample_settings());
  std::vector<QRectF> before;
  for (QQuickItem* part : left_parts()) before.push_back(rect_of(part));
  // The look is changed on the window already open, not by opening another, so the rectangles
  // before and after belong to the same window.
  hosts_ui::window::dress_settings(*settings, true);
  settle();
  const QImage picture = render();
  EXPECT_TRUE(near(pixel(picture, 4, 4), ink("window_background", true)));
  EXPECT_TRUE(near(item("launch_label")->property("color").value<QColor>(), ink("text", true)));
  std::vector<QRectF> after;
  for (QQuickItem* part : left_parts()) after.push_back(rect_of(part));
  EXPECT_EQ(after, before);
}

TEST_F(SettingsLayout, ALoginItemThatCannotBeChangedIsDimmedDeafAndSaysWhy) {
  auto view = sample_settings();
  // The text inside Unavailable is what the row shows as its reason, so this one value both
  // disables the switch and explains why.
  view.launch = login::Unavailable{"macOS is waiting for you to allow this in Login Items and Extensions"};
  open(view);
  EXPECT_EQ(text_of("launch_because"),
            "macOS is waiting for you to allow this in Login Items and Extensions");
  const QRectF label = rect_of(item("launch_label"));
  const QRectF because = rect_of(item("launch_because"));
  EXPECT_EQ(because.y(), label.bottom()) << "directly under the label";
  EXPECT_EQ(because.width(), 258);
  // Label and reason together make up the row's height with no gap between them, and their sum
  // exceeds the switch's 20.
  EXPECT_EQ(rect_of(item("launch_row")).height(), label.height() + because.height());
  EXPECT_DOUBLE_EQ(item("fade", item("launch_row"))->opacity(), 0.4);
  keep_picture(render(), "settings-launch-unavailable");
  // The click lands on the same touch area that works in the other rows, so an empty call list
  // shows that the row ignored it and not that the click missed.
  click(item("touch", item("launch_row")));
  EXPECT_TRUE(calls.empty()) << "a switch that cannot be used takes no click";

  // Usable again: the reason goes and the row is the switch's height.
  settings->set_launch_available(true);
  render();
  EXPECT_TRUE(items("launch_because").empty());
  EXPECT_DOUBLE_EQ(item("fade", item("launch_row"))->opacity(), 1.0);
  // With the reason gone the switch is the tallest thing in the row, so the height falls back to
  // its 20.
  EXPECT_EQ(rect_of(item("launch_row")).height(), 20);
  EXPECT_EQ(rect_of(item("launch_label")).y(), rect_of(item("launch_row")).y()) << "top-aligned, not centred";
}

TEST_F(SettingsLayout, TheUpdateButtonChecksOrInstallsAsTheOfferSays) {
  open(sample_settings());
  // This pointer is kept across the change of offer below, which relies on the button keeping one
  // caption item and changing its text and colour. A button that rebuilt its caption would leave
  // the pointer dangling.
  QQuickItem* caption = item("caption", item("updates_button"));
  EXPECT_EQ(caption->property("text").toString(), "Check now");
  EXPECT_TRUE(near(caption->property("color").value<QColor>(), ink("text", false)));
  click(item("updates_button"));
  click(item("updates_button"));
  // Nothing answers the first click, yet the second is reported too: the button does not wait for
  // a result before it can be pressed again.
  EXPECT_EQ(calls, (std::vector<std::string>{"check_now", "check_now"})) << "never greyed out";

  settings->set_updates_offered(true);
  render();
  EXPECT_EQ(caption->property("text").toString(), "Install");
  EXPECT_TRUE(near(caption->property("color").value<QColor>(), ink("accent", false)));
  calls.clear();
  click(item("updates_button"));
  // The offer flag alone switches the caption, its colour and the call; the text beside the button
  // plays no part in it.
  EXPECT_EQ(calls, std::vector<std::string>{"install_now"});

  // The other two buttons of the column.
  calls.clear();
  click(item("drop_button"));
  click(item("command_line_button"));
  EXPECT_EQ(calls, (std::vector<std::string>{"flush_now", "install_command_line"}));
  EXPECT_TRUE(near(item("caption", item("command_line_button"))->property("color").value<QColor>(),
                   ink("accent", false)));
}

TEST_F(SettingsLayout, AStatusOrResultThatNeedsTwoLinesShowsBothAndItsRowGrows) {
  open(sample_settings());
  // Both positions are taken while the texts are short, as the baseline for the shifts checked at
  // the end.
  const double status = rect_of(item("updates_status_row")).y();
  const double result = rect_of(item("command_line_row")).y();
  const std::string long_text =
      "The server declined, with 503, and said a great deal more than fits in one line";
  settings->set_updates_said("Version 0.2.0 is installed \u2014 this window is still the old one until you quit "
                             "and start it again");
  settings->set_command_line_said("Installed the command at /tmp/autumn-home-of-a-person/.local/bin/tarnwick. "
                                  "Its directory is already on your PATH.");
  settings->set_dropped(long_text);
  render();
  for (const char* line : {"updates_said", "command_line_said"}) {
    SCOPED_TRACE(line);
    QQuickItem* text = item(line);
    EXPECT_FALSE(text->property("truncated").toBool()) << "nothing cut";
    EXPECT_GE(text->property("lineCount").toInt(), 2);
    EXPECT_GE(rect_of(text).height(), text->implicitHeight()) << "every line shows";
    // The text has to wrap within the 202 left of the button; growing sideways would put it under
    // the button.
    EXPECT_LE(text->property("contentWidth").toDouble(), 202);
  }
  // The text, not the 24-high button, now sets the height of the row.
  EXPECT_EQ(rect_of(item("updates_status_row")).height(), rect_of(item("updates_said")).height());
  EXPECT_EQ(rect_of(item("updates_status_row")).y(), status);
  // The status row was 24 high before. If its text makes it 30, the command-line row must start 6
  // lower than it did.
  EXPECT_EQ(rect_of(item("command_line_row")).y(), result + rect_of(item("updates_status_row")).height() - 24)
      << "what is below moves down by what the status row grew";
  // The dropped line stays one line, cut with an ellipsis.
  EXPECT_EQ(rect_of(item("dropped_line")).height(), 14);
  EXPECT_TRUE(item("dropped_line")->property("truncated").toBool());
  keep_picture(render(), "settings-two-line-status");
}

// At the least width and at 660, in both looks: every text of either column
// is painted inside its column.
TEST_F(SettingsLayout, EveryTextIsWholeInsideItsColumnAtTheLeastWidthAndAt660) {
  for (const bool dark : {false, true}) {
    auto view = sample_settings();
    view.updates_said = "No answer \u2014 this machine may be offline";
    view.command_line_said = "Installed the command at /Users/ana/.local/bin/tarnwick. Its directory is "
                             "already on your PATH.";
    open(view, dark);
    // Where the fonts push the least width to 660 or beyond, both entries are equal and the same
    // width is simply checked twice.
    for (const int width : {window->minimumWidth(), std::max(660, window->minimumWidth())}) {
      SCOPED_TRACE(std::to_string(width) + (dark ? " dark" : " light"));
      resize(width, 438);
      const struct {
        const char* column;
        // The right edges in window coordinates: 16 plus 300 for the left column, and the window's
        // width less its margin for the right.
        double right;
      } columns[] = {{"left_column", 316}, {"right_column", width - 16.0}};
      int seen = 0;
      for (const auto& column : columns) {
        std::vector<QQuickItem*> all{item(column.column)};
        // The list grows while it is walked, which reaches all descendants level by level. It is
        // indexed and its size read again on each turn because push_back may move the storage and
        // invalidate iterators.
        for (std::size_t at = 0; at < all.size(); ++at) {
          for (QQuickItem* child : all[at]->childItems()) all.push_back(child);
        }
        for (QQuickItem* text : all) {
          // Having a contentWidth is what marks an item as text here. Hidden and empty ones paint
          // nothing and are passed over.
          if (!text->isVisible() || !text->property("contentWidth").isValid() ||
              text->property("text").toString().isEmpty())
            continue;
          const std::string name = text->objectName().toStdString() + ": " + text->property("text").toString().toStdString();
          ++seen;
          // The painted width is measured, since an item's own width may be narrower than what it
          // draws. Half a pixel is allowed for rounding.
          EXPECT_LE(rect_of(text).x() + text->property("contentWidth").toDouble(), column.right + 0.5) << name;
          // The dropped line is meant to be cut with an ellipsis. An item without a truncated
          // property gives an invalid value, which reads as false and passes.
          if (text->objectName() != QLatin1String("dropped_line")) {
            EXPECT_FALSE(text->property("truncated").toBool()) << name;
          }
        }
      }
      // Guards the loops above: had the walk found no texts, their checks would all pass without
      // testing anything.
      EXPECT_GT(seen, 20);
      keep_picture(render(), "settings-texts-" + std::to_string(width) + (dark ? "-dark" : "-light"));
    }
    settings.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(SettingsLayout, ThePlacesAreListedInOrderEachALineAboveItsPath) {
  open(sample_settings());
  const auto view = sample_settings();
  // The heading takes index 0, so place i is parts[i + 1] in the loop further down.
  std::vector<QQuickItem*> parts{item("places_heading")};
  for (int i = 0; i < 5; ++i) parts.push_back(item(("place_" + std::to_string(i)).c_str()));
  parts.push_back(item("rule_above_removal"));
  parts.push_back(item("removal_heading"));
  parts.push_back(item("stage_not_asked"));
  expect_stacked(parts, 349, window->width() - 365);
  EXPECT_EQ(text_of("places_heading"), "Where the product keeps things");
  EXPECT_EQ(text_of("removal_heading"), "Remove tarnwick from this Mac");
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    QQuickItem* row = parts[i + 1];
    QQuickItem* what = item("place_what", row);
    QQuickItem* path = item("path_text", row);
    EXPECT_EQ(what->property("text").toString().toStdString(), view.places[i].what);
    EXPECT_EQ(path->property("text").toString().toStdString(), view.places[i].path);
    // The path starts exactly where its description ends and is 16 high; the gap of 14 applies
    // between places, not within one.
    EXPECT_EQ(rect_of(item("place_path", row)), QRectF(349, rect_of(what).bottom(), window->width() - 365, 16));
    EXPECT_EQ(rect_of(row).height(), what->height() + 16);
  }
  // At the least width the longest description stays one line, and whole.
  resize(window->minimumWidth(), 438);
  QQuickItem* longest = item("place_what", item("place_1"));
  EXPECT_EQ(longest->property("lineCount").toInt(), 1);
  // The implicit width is what the text would need unwrapped, so this holds only if the whole
  // description fits on its line.
  EXPECT_LE(longest->implicitWidth(), window->width() - 365);

  // No places: the heading, then the rule.
  settings->set_places({});
  render();
  // The five rows take their gaps with them: a single gap of 14 remains, not one for each missing
  // row.
  EXPECT_EQ(rect_of(item("rule_above_removal")).y(), rect_of(item("places_heading")).bottom() + 14);
}

TEST_F(SettingsLayout, EveryTextThatShowsDataIsPlainText) {
  auto view = sample_settings();
  // Tags and an entity together: a text item that treated this as markup would show it bold or
  // italic and swallow the tags.
  const std::string marked = "<b>bold</b> &amp; <i>x</i>";
  // One place only, so place_what and path_text each name a single item in the window.
  view.places = {{marked, marked}};
  view.version = marked;
  view.updates_said = marked;
  view.dropped = marked;
  view.command_line_said = marked;
  view.launch = login::Unavailable{marked};
  view.removal = hosts_ui::settings::Said{marked};
  open(view);
  for (const char* name : {"place_what", "version_line", "updates_said", "dropped_line", "command_line_said",
                           "launch_because", "removal_said"}) {
    SCOPED_TRACE(name);
    QQuickItem* text = item(name);
    EXPECT_EQ(text->property("textFormat").toInt(), 0) << "Text.PlainText";
    // Compared by its end because some lines put words before the data, such as "You have " before
    // the version.
    EXPECT_TRUE(text->property("text").toString().endsWith(QString::fromStdString(marked)));
  }
  EXPECT_EQ(item("path_text")->property("text").toString().toStdString(), marked);
}

}  // namespace
}  // namespace hosts_ui_qt::testing

namespace hosts_ui_qt::testing {
namespace {

// Works on SettingsTest directly, as it needs none of the stacking helpers.
TEST_F(SettingsTest, ButtonsDarkenUnderThePointer) {
  open(sample_settings());
  struct Case {
    const char* button;
    const char* fill;  // the object drawing its fill
    const char* away;  // the fill with the pointer elsewhere
    const char* over;  // and over it
  };
  const Case cases[] = {
      {"drop_button", "background", "fill_light", "fill"},
      {"updates_button", "background", "fill_light", "fill"},
      {"remove_button", "remove_button", "hover", "pressed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    QQuickItem* button = item(c.button);
    // The remove button paints its own fill, while the others have a child named "background" for
    // it.
    QQuickItem* fill = c.fill == std::string(c.button) ? button : item(c.fill, button);
    auto colour = [&] { return fill->property("color").value<QColor>(); };
    // This point lies in the window's left margin, away from the buttons. Moving there first gives
    // a known start whatever the previous case left behind, and returning there at the end shows
    // that the colour goes back.
    hover(QPointF(5, 430));
    settle();
    EXPECT_EQ(colour(), ink(c.away, false));
    hover(rect_of(button).center());
    settle();
    EXPECT_EQ(colour(), ink(c.over, false));
    hover(QPointF(5, 430));
    settle();
    EXPECT_EQ(colour(), ink(c.away, false));
  }
  // "Remove everything" has one fill whatever the pointer does.
  hosts_ui::window::show_removing(*settings, hosts_ui::settings::Asked{});
  render();
  QQuickItem* confirm = item("remove_everything_button");
  hover(rect_of(confirm).center());
  EXPECT_EQ(confirm->property("color").value<QColor>(), ink("danger_tint", false));
}

}  // namespace
}  // namespace hosts_ui_qt::testing
