// The editor's text fields: what they report, their clipboard keys and
// context menu, and the focus across the refills that leaving a field causes.
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>

#include "editor_fixture.hpp"

namespace hosts_ui_qt::testing {
namespace {

QQuickItem* input_of(QQuickItem* field) {
  return field->property("input").value<QQuickItem*>();
}

std::string text_in(QQuickItem* field) {
  return input_of(field)->property("text").toString().toStdString();
}

class EditorFieldTest : public EditorTest {
 protected:
  QQuickItem* line_field(int row) {
    return within(items("entry_row").at(static_cast<std::size_t>(row)), "entry_field");
  }
  // A click past the end of a field's text, which puts the cursor at its end.
  void click_into(QQuickItem* field) {
    click(QPointF(rect_of(field).right() - 12, rect_of(field).center().y()));
  }
  void type(const QString& keys) {
    for (const QChar key : keys) QTest::keyClick(window, key.toLatin1());
    render();
  }
  // A key as X11 delivers it with Control held: its text is a control character.
  void control(Qt::Key key, Qt::KeyboardModifiers also = {}) {
    const QChar code(static_cast<char16_t>(key - Qt::Key_A + 1));
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier | also, QString(code));
    QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier | also, QString(code));
    QCoreApplication::sendEvent(window, &press);
    QCoreApplication::sendEvent(window, &release);
    render();
  }
  QQuickItem* focused() const { return window->activeFocusItem(); }
};

TEST_F(EditorFieldTest, TypingReportsTheWholeTextAtEveryEditAndLeavingReportsOnce) {
  start(sample_sets(), sample_entries(), 2);
  click_into(line_field(1));
  EXPECT_TRUE(calls.empty());  // gaining the focus reports nothing
  type("abc");
  EXPECT_EQ(calls, (std::vector<std::string>{"entry_edited 1 a", "entry_edited 1 ab", "entry_edited 1 abc"}));
  // The note and the border stay as the last fill left them.
  EXPECT_EQ(items("entry_note").size(), 2u);

  calls.clear();
  click_into(line_field(1));  // the same field again
  EXPECT_TRUE(calls.empty());
  click_into(item("name_field"));
  EXPECT_EQ(calls, std::vector<std::string>{"editing_finished"});
  calls.clear();
  type("!");
  click_into(line_field(3));
  EXPECT_EQ(calls, (std::vector<std::string>{"name_edited Local!", "editing_finished"}));
}

TEST_F(EditorFieldTest, AFieldDestroyedWithTheFocusReportsNothing) {
  start(sample_sets(), sample_entries(), 2);
  click_into(line_field(3));
  auto fewer = sample_entries();
  fewer.pop_back();
  editor->set_entries(fewer);
  render();
  EXPECT_EQ(items("entry_row").size(), 3u);
  click_into(item("name_field"));
  editor->set_chosen(-1);
  render();
  EXPECT_TRUE(items("name_field").empty());
  EXPECT_TRUE(calls.empty());
}

TEST_F(EditorFieldTest, AClickIntoAnotherFieldKeepsItsFocusAndCursorAcrossTheRefill) {
  start(sample_sets(), sample_entries(), 2);
  // The shell answers the end of an edit by refilling the whole window.
  std::vector<EditorEntryRow> held = sample_entries();
  editor->callbacks().entry_edited = ([&](int entry, std::string text) {
    calls.push_back("entry_edited " + std::to_string(entry) + " " + text);
    held.at(static_cast<std::size_t>(entry)).text = text;
  });
  editor->callbacks().editing_finished = ([&] {
    calls.push_back("editing_finished");
    // The set rows are kept, one of them updated in place.
    auto sets = sample_sets();
    sets[1].summary = "3 of 4";
    editor->set_sets(sets);
    editor->set_entries(held);
    editor->set_chosen_name("Local");
  });

  click_into(line_field(1));
  type("x");
  QQuickItem* before = input_of(line_field(3));
  click_into(line_field(3));
  EXPECT_EQ(input_of(line_field(3)), before);  // kept through the refill
  EXPECT_EQ(focused(), input_of(line_field(3)));
  type("y");
  EXPECT_EQ(calls, (std::vector<std::string>{"entry_edited 1 x", "editing_finished",
                                             "entry_edited 3 10.0.0.9 api.local.testy"}));
  EXPECT_EQ(text_in(line_field(1)), "x");

  // Shift+Tab moves back to the line before, whose field keeps the focus too.
  calls.clear();
  QTest::keyClick(window, Qt::Key_Backtab);
  render();
  EXPECT_EQ(focused(), input_of(line_field(2)));
  type("z");
  EXPECT_EQ(calls, (std::vector<std::string>{"editing_finished", "entry_edited 2 10.0.0.1z"}));

  // Into the Name field, with its cursor where the click put it.
  calls.clear();
  click(rect_of(item("name_field")).topLeft() + QPointF(9, 15));
  EXPECT_EQ(focused(), input_of(item("name_field")));
  EXPECT_EQ(input_of(item("name_field"))->property("cursorPosition").toInt(), 0);
  type("My ");
  EXPECT_EQ(calls, (std::vector<std::string>{"editing_finished", "name_edited MLocal", "name_edited MyLocal",
                                             "name_edited My Local"}));
}

TEST_F(EditorFieldTest, TheShellsTextReachesTheFieldEvenWhenItIsUnchanged) {
  start(sample_sets(), sample_entries(), 2);
  click_into(item("name_field"));
  type("zz");
  EXPECT_EQ(text_in(item("name_field")), "Localzz");
  editor->set_chosen_name("Local");
  render();
  EXPECT_EQ(text_in(item("name_field")), "Local");
  editor->set_chosen_name("Staging");
  render();
  EXPECT_EQ(text_in(item("name_field")), "Staging");
  // A text from the shell is not an edit.
  EXPECT_EQ(calls, (std::vector<std::string>{"name_edited Localz", "name_edited Localzz"}));
}

TEST_F(EditorFieldTest, ClipboardKeysGoByKeyCodeWithControlOrMeta) {
  start(sample_sets(), sample_entries(), 2);
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText("before");

  click_into(line_field(0));
  control(Qt::Key_A);
  EXPECT_EQ(input_of(line_field(0))->property("selectedText").toString(), "127.0.0.1 app.local.test");
  control(Qt::Key_C);
  EXPECT_EQ(clipboard->text(), "127.0.0.1 app.local.test");
  EXPECT_TRUE(calls.empty());

  // Shift or Option with them leaves the key to the input's own handling.
  clipboard->setText("kept");
  control(Qt::Key_C, Qt::ShiftModifier);
  control(Qt::Key_C, Qt::AltModifier);
  EXPECT_EQ(clipboard->text(), "kept");

  click_into(line_field(1));
  ASSERT_EQ(calls, std::vector<std::string>{"editing_finished"});
  calls.clear();
  control(Qt::Key_X);  // nothing selected: nothing cut
  EXPECT_EQ(clipboard->text(), "kept");
  EXPECT_TRUE(calls.empty());
  control(Qt::Key_V);
  EXPECT_EQ(calls, std::vector<std::string>{"entry_edited 1 kept"});

  // Meta with the letter does the same, as Control does on the Mac.
  calls.clear();
  QTest::keyClick(window, Qt::Key_A, Qt::MetaModifier);
  QTest::keyClick(window, Qt::Key_X, Qt::MetaModifier);
  render();
  EXPECT_EQ(calls, std::vector<std::string>{"entry_edited 1 "});
  EXPECT_EQ(clipboard->text(), "kept");
  // A letter without either is typing.
  type("c");
  EXPECT_EQ(calls.back(), "entry_edited 1 c");
}

TEST_F(EditorFieldTest, TheContextMenuActsOnItsFieldAndLeavesTheFocusWhereItWas) {
  start(sample_sets(), sample_entries(), 2);
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText("pasted");
  click_into(line_field(0));
  QQuickItem* input = input_of(line_field(0));
  const QPointF at = rect_of(line_field(0)).center();
  click(at, Qt::RightButton);

  ASSERT_EQ(items("field_menu").size(), 1u);
  EXPECT_EQ(focused(), input);
  const char* entries[] = {"menu_cut", "menu_copy", "menu_paste", "menu_separator", "menu_select_all"};
  double last = 0;
  for (const char* name : entries) {
    QQuickItem* entry = item(name);
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_TRUE(entry->isEnabled()) << name;
    EXPECT_GT(rect_of(entry).top(), last) << name;
    last = rect_of(entry).top();
  }
  EXPECT_EQ(rect_of(item("menu_cut")).topLeft(), at + QPointF(4, 4));
  keep_pictures("context-menu");

  // Nothing selected: "Cut" and "Copy" change nothing.
  click(item("menu_cut"));
  click(at, Qt::RightButton);
  click(item("menu_copy"));
  EXPECT_EQ(clipboard->text(), "pasted");
  click(at, Qt::RightButton);
  click(item("menu_select_all"));
  EXPECT_EQ(input->property("selectedText").toString(), "127.0.0.1 app.local.test");
  click(at, Qt::RightButton);
  click(item("menu_copy"));
  EXPECT_EQ(clipboard->text(), "127.0.0.1 app.local.test");
  EXPECT_TRUE(calls.empty());
  click(at, Qt::RightButton);
  click(item("menu_cut"));
  EXPECT_EQ(calls, std::vector<std::string>{"entry_edited 0 "});
  click(at, Qt::RightButton);
  click(item("menu_paste"));
  EXPECT_EQ(calls.back(), "entry_edited 0 127.0.0.1 app.local.test");
  EXPECT_EQ(focused(), input);

  // A press outside closes it and does nothing else.
  calls.clear();
  click(at, Qt::RightButton);
  click(QPointF(600, 440));
  EXPECT_TRUE(items("field_menu").empty());
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(focused(), input);
}

}  // namespace
}  // namespace hosts_ui_qt::testing
