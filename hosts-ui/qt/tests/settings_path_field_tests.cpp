// The path field: read-only, selectable, its clipboard keys by key code (as
// they arrive under X11, with a control character for their text) and its
// menu, which leaves the focus and the selection where they were.

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "settings_fixture.hpp"

namespace hosts_ui_qt::testing {
namespace {

class PathField : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    open(sample_settings());
    field = item("place_path", item("place_4"));
    input = item("path_text", field);
    QGuiApplication::clipboard()->setText("before");
  }
  QString selected() const { return input->property("selectedText").toString(); }
  static QString clipboard() { return QGuiApplication::clipboard()->text(); }
  // The menus drawn now: an open one stands above everything in the window.
  std::vector<QQuickItem*> open_menus() const { return items("path_menu"); }
  // "Copy" and "Select all", in the menu's order.
  QQuickItem* entry(int index) const {
    return item(index == 0 ? "menu_copy" : "menu_select_all", open_menus().at(0));
  }

  const QString path = "/Users/ana/Library/Application Support/Tarnwick/settings";
  QQuickItem* field = nullptr;
  QQuickItem* input = nullptr;
};

TEST_F(PathField, ShowsThePathInOneMonospacedLineCutAtItsEdge) {
  EXPECT_EQ(input->property("text").toString(), path);
  EXPECT_TRUE(input->property("readOnly").toBool());
  const QFont font = input->property("font").value<QFont>();
  EXPECT_EQ(font.family(), "Menlo");
  EXPECT_EQ(font.pixelSize(), 10);
  EXPECT_EQ(field->height(), 16);
  EXPECT_TRUE(field->clip());
  EXPECT_LE(input->property("contentWidth").toDouble(), field->width()) << "whole: the window is as wide as it needs";
}

TEST_F(PathField, CommandOrControlWithALetterSelectsAndCopiesWhateverTheKeysText) {
  click(input);
  ASSERT_TRUE(input->hasActiveFocus());
  // With nothing selected, copying leaves the clipboard as it was.
  key(Qt::Key_C, Qt::ControlModifier, "\x03");
  EXPECT_EQ(clipboard(), "before");

  struct Case {
    Qt::KeyboardModifiers modifiers;
    QString a_text;
    QString c_text;
  };
  const Case cases[] = {
      {Qt::ControlModifier, "\x01", "\x03"},  // Control under X11
      {Qt::ControlModifier, "a", "c"},        // as other systems deliver it
      {Qt::MetaModifier, "a", "c"},           // the other of the two keys
  };
  for (const Case& c : cases) {
    input->setProperty("cursorPosition", 0);
    QGuiApplication::clipboard()->setText("before");
    key(Qt::Key_A, c.modifiers, c.a_text);
    EXPECT_EQ(selected(), path);
    key(Qt::Key_C, c.modifiers, c.c_text);
    EXPECT_EQ(clipboard(), path);
  }
}

TEST_F(PathField, OtherKeysChangeNothing) {
  click(input);
  QGuiApplication::clipboard()->setText("pasted");
  key(Qt::Key_A, Qt::ControlModifier, "\x01");
  // Shift or Option with the letter is not the clipboard key.
  QGuiApplication::clipboard()->setText("before");
  key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, "C");
  key(Qt::Key_C, Qt::ControlModifier | Qt::AltModifier, "\u00e7");
  EXPECT_EQ(clipboard(), "before");
  // Nor can anything change the path.
  key(Qt::Key_X, Qt::ControlModifier, "\x18");
  key(Qt::Key_V, Qt::ControlModifier, "\x16");
  key(Qt::Key_Q, Qt::NoModifier, "q");
  key(Qt::Key_Backspace, Qt::NoModifier, "\b");
  key(Qt::Key_Delete, Qt::NoModifier, "");
  EXPECT_EQ(input->property("text").toString(), path);
  EXPECT_EQ(clipboard(), "before");
  // A lone letter without the keys selects nothing.
  input->setProperty("cursorPosition", 0);
  key(Qt::Key_A, Qt::NoModifier, "a");
  EXPECT_EQ(selected(), "");
}

TEST_F(PathField, ControlXCutsNothingWithOrWithoutASelection) {
  click(input);
  const int end = static_cast<int>(path.size());
  const struct {
    int from;
    int to;
  } cases[] = {{0, 0}, {6, 6}, {end, end}, {0, 6}, {7, 14}, {end - 8, end}};
  for (const auto& c : cases) {
    if (c.from == c.to)
      input->setProperty("cursorPosition", c.to);
    else
      QMetaObject::invokeMethod(input, "select", Q_ARG(int, c.from), Q_ARG(int, c.to));
    key(Qt::Key_X, Qt::ControlModifier, "\x18");
    EXPECT_EQ(input->property("text").toString(), path) << c.from << " to " << c.to;
    EXPECT_EQ(clipboard(), "before") << c.from << " to " << c.to;
  }
}

TEST_F(PathField, TheMenuOffersCopyAndSelectAllAndLeavesTheFocusAndSelection) {
  click(input);
  input->setProperty("cursorPosition", 0);
  QMetaObject::invokeMethod(input, "select", Q_ARG(int, 0), Q_ARG(int, 6));
  ASSERT_EQ(selected(), "/Users");

  click(input, Qt::RightButton);
  ASSERT_EQ(open_menus().size(), 1u);
  hover(rect_of(entry(1)).center());
  keep_picture(render(), "settings-path-menu");
  std::vector<QString> captions;
  for (int i = 0; i < 2; ++i) {
    for (QQuickItem* child : entry(i)->childItems()) {
      if (child->isVisible() && child->property("text").isValid())
        captions.push_back(child->property("text").toString());
    }
  }
  EXPECT_EQ(captions, (std::vector<QString>{"Copy", "Select all"}));
  EXPECT_TRUE(input->hasActiveFocus()) << "the menu takes no focus";
  EXPECT_EQ(selected(), "/Users") << "the right press keeps the selection";
  const QRectF box = rect_of(item("menu_box", open_menus().at(0)));
  EXPECT_LE(box.bottom(), window->height());
  EXPECT_LE(box.right(), window->width());

  click(entry(0));
  EXPECT_EQ(clipboard(), "/Users");
  EXPECT_TRUE(open_menus().empty());
  EXPECT_TRUE(input->hasActiveFocus());

  click(input, Qt::RightButton);
  click(entry(1));
  EXPECT_EQ(selected(), path);

  // A press outside closes the menu, and choosing acts on this field only.
  click(input, Qt::RightButton);
  ASSERT_EQ(open_menus().size(), 1u);
  click(QPointF(100, 100));
  EXPECT_TRUE(open_menus().empty());
  QQuickItem* other = item("path_text", item("place_0"));
  EXPECT_EQ(other->property("selectedText").toString(), "");
}

TEST_F(PathField, AnEmptyPathStillOffersItsMenu) {
  settings->set_places({{"", "Nowhere yet"}});
  render();
  QQuickItem* empty = item("path_text");
  EXPECT_EQ(rect_of(item("place_path")).height(), 16);
  click(empty, Qt::RightButton);
  ASSERT_EQ(open_menus().size(), 1u);
  click(entry(0));
  EXPECT_EQ(clipboard(), "before");
  click(empty, Qt::RightButton);
  click(entry(1));
  EXPECT_EQ(empty->property("selectedText").toString(), "");
}

}  // namespace
}  // namespace hosts_ui_qt::testing
