// The panel's colours in both looks: by the elements' colour properties and
// by pixels sampled from a rendered frame, inside shapes and away from text,
// with translucent colours composited over what lies beneath them. Each test
// also keeps its frame as a picture for a person to look at.
#include <QTest>

#include "panel_fixture.hpp"

namespace hosts_ui_qt::testing {
namespace {

// The parameter is the look, false for light and true for dark, so a test body runs once in each.
// Tests ask for expected colours by palette name through c, which lets the same body serve both.
class PanelColours : public PanelTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The base SetUp comes first because it makes the panel that set_dark is called on.
  void SetUp() override {
    PanelTest::SetUp();
    dark = GetParam();
    // Written before the rows exist, so no colour is still animating.
    panel->set_dark(dark);
  }
  std::string look() const { return dark ? "dark" : "light"; }
  QColor c(std::string_view name) const { return ink(name, dark); }
  // Reads the colour through the property system, since the items come from QML and have no C++
  // getter to call. A property that is missing yields an invalid QColor, so the comparison fails
  // instead of crashing.
  QColor colour_of(QQuickItem* item, const char* property = "color") const {
    return item->property(property).value<QColor>();
  }
  // Searches the row's items depth first by object name. When nothing matches, the test is marked
  // as failed and the row itself is returned, so that a caller can go on reading properties
  // without meeting a null pointer. The row number is not checked and must be one in view.
  QQuickItem* in_row(std::size_t row, const char* name) {
    std::vector<QQuickItem*> todo{rows_in_view()[row]};
    while (!todo.empty()) {
      QQuickItem* next = todo.back();
      todo.pop_back();
      if (next->objectName() == QLatin1String(name)) return next;
      for (QQuickItem* child : next->childItems()) todo.push_back(child);
    }
    ADD_FAILURE() << "no " << name << " in row " << row;
    return rows_in_view()[row];
  }
  bool dark = false;
};

// Most colours are checked twice: the property tells which palette entry an item was given, the
// pixel tells that it really reaches the screen. Sample points are in window units, as rect_of
// gives them.
TEST_P(PanelColours, BarsRowsAndSwitchesTakeTheirPaletteColours) {
  start(sample_rows());
  const QImage image = render();
  keep_picture(image, "panel-rows-" + look());
  // The picture is in device pixels, so the window's 320 by 262, six rows of 30 and 82 around
  // them, is multiplied by the pixel ratio.
  ASSERT_EQ(image.size(), QSize(320, 262) * window->devicePixelRatio());
  const double h = window->height();

  EXPECT_EQ(window->color(), c("window_background"));
  EXPECT_EQ(colour_of(item("header")), c("surface"));
  EXPECT_EQ(colour_of(item("footer")), c("surface"));
  EXPECT_EQ(colour_of(item("separator_top")), c("separator"));
  EXPECT_EQ(colour_of(item("summary")), c("text_secondary"));
  EXPECT_EQ(colour_of(item("pin_button")), c("fill_light"));
  EXPECT_EQ(colour_of(item("pin_label")), c("text_secondary"));
  for (const char* button : {"editor_button", "settings_button", "quit_button"}) {
    EXPECT_EQ(colour_of(item(button)->childItems().front()), c("text")) << button;
  }

  EXPECT_TRUE(near(pixel(image, 200, 3), c("surface")));
  EXPECT_TRUE(near(pixel(image, 100, h - 2), c("surface")));
  // The top separator is the single line at y 34, right under the header; the lower one lies at h
  // - 35, right above the footer. The separator colour is expected composited over the window, not
  // as it stands in the palette.
  EXPECT_TRUE(near(pixel(image, 200, 34), over(c("separator"), c("window_background"))));
  EXPECT_TRUE(near(pixel(image, 200, h - 35), over(c("separator"), c("window_background"))));
  EXPECT_TRUE(near(pixel(image, 241, 17), over(c("fill_light"), c("surface"))));

  // A set row is transparent over the window; an entry row is a surface.
  const QRectF set_row = rect_of(rows_in_view()[0]);
  const QRectF entry_row = rect_of(rows_in_view()[1]);
  EXPECT_EQ(colour_of(rows_in_view()[0]).alpha(), 0);
  EXPECT_EQ(colour_of(rows_in_view()[1]), c("surface"));
  EXPECT_TRUE(near(pixel(image, 6, set_row.center().y()), c("window_background")));
  // Just under the separator, in the padding above the first row.
  EXPECT_TRUE(near(pixel(image, 6, 36), c("window_background")));
  EXPECT_TRUE(near(pixel(image, 12, entry_row.center().y()), c("surface")));

  EXPECT_EQ(colour_of(in_row(0, "name")), c("text_secondary"));
  EXPECT_EQ(colour_of(in_row(0, "detail")), c("text_dim"));
  EXPECT_EQ(colour_of(in_row(1, "name")), c("text_dim"));
  EXPECT_EQ(colour_of(in_row(4, "name")), c("text"));
  EXPECT_EQ(colour_of(in_row(4, "detail")), c("text_dim"));

  // Off: the grey track over the row; on: the green track and the white knob.
  const QRectF off = rect_of(in_row(1, "track"));
  const QRectF on = rect_of(in_row(4, "track"));
  EXPECT_EQ(colour_of(in_row(1, "track")), c("fill"));
  EXPECT_EQ(colour_of(in_row(4, "track")), c("success"));
  EXPECT_EQ(colour_of(in_row(4, "knob")), c("white"));
  // The knob sits at the left when off and at the right when on, so the track is sampled at the
  // opposite end: x 27 for off, x 7 for on. The two samples after these, at 24 and 10, fall on the
  // knobs.
  EXPECT_TRUE(near(pixel(image, off.x() + 27, off.y() + 10), over(c("fill"), c("surface"))));
  EXPECT_TRUE(near(pixel(image, on.x() + 7, on.y() + 10), c("success")));
  EXPECT_TRUE(near(pixel(image, on.x() + 24, on.y() + 10), c("white")));
  EXPECT_TRUE(near(pixel(image, off.x() + 10, off.y() + 10), c("white")));

  // The knob's shadow: a pixel just beside the knob is darker than the track,
  // but no darker than the whole shadow colour over it.
  const QColor beside = pixel(image, on.x() + 15, on.y() + 10);
  const QColor track = c("success");
  const QColor deepest = over(c("shadow"), track);
  // The margin of 3 keeps rounding from passing as a shadow; the 2 below allows for rounding at
  // the dark end.
  EXPECT_LT(beside.green(), track.green() - 3) << beside.name().toStdString();
  EXPECT_GE(beside.green(), deepest.green() - 2) << beside.name().toStdString();

  // The dot: filled green while the set has a line on, a faint ring otherwise.
  const QRectF lit = rect_of(in_row(3, "dot"));
  const QRectF hollow = rect_of(in_row(0, "dot"));
  EXPECT_EQ(colour_of(in_row(3, "dot")), c("success"));
  EXPECT_EQ(colour_of(in_row(0, "dot")).alpha(), 0);
  // The border is a grouped property, an object of its own, so its colour is read in two steps.
  EXPECT_EQ(in_row(0, "dot")->property("border").value<QObject*>()->property("color").value<QColor>(),
            c("text_tertiary"));
  EXPECT_TRUE(near(pixel(image, lit.center().x(), lit.center().y()), c("success")));
  EXPECT_TRUE(near(pixel(image, hollow.center().x(), hollow.center().y()), c("window_background")));
  const QColor ring = pixel(image, hollow.x(), hollow.center().y());
  const QColor background = c("window_background");
  // The ring is thin and its edge is blended with the background, so no exact colour can be
  // expected at this pixel. It is enough that red and green together differ by more than 8.
  EXPECT_GT(std::abs(ring.red() - background.red()) + std::abs(ring.green() - background.green()), 8)
      << ring.name().toStdString();
}

TEST_P(PanelColours, KeepOpenWhilePinnedAndWhileUnavailable) {
  start(sample_rows());
  panel->set_pinned(true);
  QImage image = render();
  keep_picture(image, "panel-pinned-" + look());
  EXPECT_EQ(colour_of(item("pin_button")), c("accent"));
  EXPECT_EQ(colour_of(item("pin_label")), c("white"));
  EXPECT_TRUE(near(pixel(image, 241, 17), c("accent")));

  panel->set_pinned(false);
  panel->set_notice("Keep open is not available here");
  panel->set_pin_available(false);
  image = render();
  keep_picture(image, "panel-notice-" + look());
  // The button's opacity of 0.4 also applies to its fill, so the fill is faded first and then laid
  // over the header's surface.
  EXPECT_TRUE(near(pixel(image, 241, 17), over(faded(c("fill_light"), 0.4), c("surface"))));
  EXPECT_EQ(colour_of(item("notice_slot")->childItems().front()), c("notice_tint"));
  EXPECT_EQ(colour_of(item("notice_text")), c("text_soft"));
  // The notice text ends at x 306, so 318 shows the tint alone.
  EXPECT_TRUE(near(pixel(image, 318, 36), over(c("notice_tint"), c("window_background"))));
}

// The palette names a kind of report is expected to use, looked up in the current look when
// compared.
struct KindColours {
  int kind;
  const char* background;
  const char* strip;
  const char* heading;
};

// Kinds 3 and 4 share the caution colours. Kind 7 stands for a number without colours of its own
// and must fall back to the neutral ones of kind 1.
TEST_P(PanelColours, ReportBoxTakesTheColoursOfItsKind) {
  const std::vector<KindColours> kinds{
      {0, "success_tint", "success_strong", "success_text"},
      {1, "fill_light", "neutral_strong", "text_soft"},
      {2, "danger_tint", "danger_strong", "danger_text"},
      {3, "caution_tint", "caution_strong", "caution_text"},
      {4, "caution_tint", "caution_strong", "caution_text"},
      {7, "fill_light", "neutral_strong", "text_soft"},
  };
  const std::vector<std::string> headings{
      "Applied",
      "Already as asked",
      "Not written",
      "The helper did not answer, so the result is unknown — check the "
      "state rather than pressing again.",
      "The helper is older than this app.\n\nRestart it, then press again.",
      "Something else"};
  start(sample_rows());
  // Headings and kinds are matched by position, so a kind added to one list needs a heading at the
  // same place in the other.
  for (std::size_t at = 0; at < kinds.size(); ++at) {
    const auto& kind = kinds[at];
    panel->set_report_heading(headings[at]);
    // The same panel is used throughout, so the lines are set for all kinds: the empty list clears
    // away the complaints of kind 2 before kind 3 is shown.
    panel->set_report_lines(kind.kind == 2
                                ? std::vector<std::string>{"Staging, line 2: not an address",
                                                           "set 3, line 1: two addresses for one name"}
                                : std::vector<std::string>{});
    panel->set_report_kind(kind.kind);
    const QImage image = render();
    if (kind.kind <= 4) keep_picture(image, "panel-report-" + std::to_string(kind.kind) + "-" + look());
    QQuickItem* box = item("report_slot")->childItems().front();
    const QRectF at_box = rect_of(box);
    EXPECT_EQ(colour_of(box), c(kind.background)) << kind.kind;
    EXPECT_EQ(colour_of(item("strip")), c(kind.strip)) << kind.kind;
    EXPECT_EQ(colour_of(item("heading")), c(kind.heading)) << kind.kind;
    for (QQuickItem* line : items("report_line")) EXPECT_EQ(colour_of(line), c("text_soft")) << kind.kind;
    // Two below the box's top edge is still in the padding above the heading, which starts at 6,
    // and 318 is right of the texts. The strip is sampled at x 1, inside its width of 3.
    EXPECT_TRUE(near(pixel(image, 318, at_box.y() + 2), over(c(kind.background), c("window_background"))))
        << kind.kind;
    EXPECT_TRUE(near(pixel(image, 1, at_box.center().y()), c(kind.strip))) << kind.kind;
  }
}

TEST_P(PanelColours, TheOtherLookRecoloursTheShownPanel) {
  start(sample_rows());
  panel->set_report_heading("Applied");
  panel->set_report_kind(0);
  render();
  panel->set_dark(!dark);
  const QImage image = render();
  // The member `dark` keeps the look the test started in, so c would still give the old colours;
  // this gives those of the look just switched to.
  const auto other = [this](std::string_view name) { return ink(name, !dark); };
  EXPECT_EQ(window->color(), other("window_background"));
  EXPECT_EQ(colour_of(item("header")), other("surface"));
  EXPECT_EQ(colour_of(item("pin_button")), other("fill_light"));
  EXPECT_EQ(colour_of(item("strip")), other("success_strong"));
  EXPECT_EQ(colour_of(item("heading")), other("success_text"));
  EXPECT_EQ(colour_of(in_row(1, "name")), other("text_dim"));
  EXPECT_TRUE(near(pixel(image, 200, 3), other("surface")));
  EXPECT_TRUE(near(pixel(image, 1, rect_of(item("strip")).center().y()), other("success_strong")));
  // The switch track animates to its new colour.
  QTest::qWait(250);
  EXPECT_EQ(colour_of(in_row(4, "track")), other("success"));
}

// The last argument names the runs, so they end in /light and /dark instead of /0 and /1.
INSTANTIATE_TEST_SUITE_P(Looks, PanelColours, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "dark" : "light"; });

}  // namespace
}  // namespace hosts_ui_qt::testing
