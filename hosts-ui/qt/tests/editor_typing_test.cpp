// The editor's fields as a person types in them while the shell refills the
// window: the field keeps its focus, cursor and selection, a press-drag
// selection survives a refill in the middle of it, Control+X cuts only a
// selection, and a line row whose note wraps grows without throwing off a
// drop.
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

QString text_in(QQuickItem* field) {
  return input_of(field)->property("text").toString();
}

class EditorTypingTest : public EditorTest {
 protected:
  QQuickItem* line_field(int row) {
    return within(items("entry_row").at(static_cast<std::size_t>(row)), "entry_field");
  }
  void type(const QString& keys) {
    for (const QChar key : keys) QTest::keyClick(window, key.toLatin1());
    render();
  }
  // A key as X11 delivers it with Control held: its text is a control character.
  void control(Qt::Key key) {
    const QChar code(static_cast<char16_t>(key - Qt::Key_A + 1));
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, QString(code));
    QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier, QString(code));
    QCoreApplication::sendEvent(window, &press);
    QCoreApplication::sendEvent(window, &release);
    render();
  }
  // Answers every end of an edit as the shell does: the whole window again,
  // the lines as typed.
  void refill_when_editing_ends() {
    editor->callbacks().entry_edited = ([this](int entry, std::string text) {
      calls.push_back("entry_edited " + std::to_string(entry) + " " + text);
      held.at(static_cast<std::size_t>(entry)).text = text;
    });
    editor->callbacks().editing_finished = ([this] {
      calls.push_back("editing_finished");
      editor->set_sets(sample_sets());
      editor->set_entries(held);
      editor->set_chosen(2);
      editor->set_chosen_name("Local");
    });
  }
  QQuickItem* focused() const { return window->activeFocusItem(); }

  std::vector<EditorEntryRow> held = sample_entries();
};

TEST_F(EditorTypingTest, TheFieldBeingTypedInKeepsItsFocusCursorAndSelectionThroughRefills) {
  start(sample_sets(), sample_entries(), 2);
  refill_when_editing_ends();
  QQuickItem* field = line_field(3);
  QQuickItem* input = input_of(field);
  click(rect_of(field).topLeft() + QPointF(9, 15));  // the cursor at the start
  type("1");
  EXPECT_EQ(held[3].text, "110.0.0.9 api.local.test");

  // A refill with the lines as typed changes nothing on screen.
  const QImage before = render();
  editor->set_entries(held);
  EXPECT_TRUE(render() == before);
  EXPECT_EQ(focused(), input);
  EXPECT_EQ(input->property("cursorPosition").toInt(), 1);

  // Another row changes, and one before it goes: the row typed in is the
  // same row, now one place up, with the focus and the selection it had.
  QMetaObject::invokeMethod(input, "select", Q_ARG(int, 1), Q_ARG(int, 3));
  held[1].on = false;
  held[1].trouble = "";
  held.erase(held.begin());
  editor->set_entries(held);
  render();
  ASSERT_EQ(items("entry_row").size(), 3u);
  EXPECT_EQ(line_field(2), field);
  EXPECT_EQ(focused(), input);
  EXPECT_EQ(input->property("selectedText").toString(), "10");
  type("2");
  EXPECT_EQ(calls.back(), "entry_edited 2 12.0.0.9 api.local.test");

  // Leaving the window and coming back: the keys land where they were.
  QWindow other;
  other.resize(100, 100);
  other.show();
  other.requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_FALSE(input->hasActiveFocus());
  EXPECT_EQ(calls.back(), "editing_finished");
  other.hide();
  window->requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  EXPECT_EQ(focused(), input);
  type("3");
  EXPECT_EQ(calls.back(), "entry_edited 2 123.0.0.9 api.local.test");
}

// The rows around the one typed in change while its field keeps the focus
// (a "−" or a grip takes none): the keys go on into the line they went
// into, wherever its row now stands, and into no line of another set.
TEST_F(EditorTypingTest, KeysAfterARefillGoOnIntoTheirLineOrNowhere) {
  start(sample_sets(), sample_entries(), 2);
  refill_when_editing_ends();
  click(line_field(1));
  type("x");
  ASSERT_EQ(calls.back(), "entry_edited 1 x");
  QQuickItem* input = focused();

  // The first line removed, and the note of the line below the one typed in
  // changes with it.
  held.erase(held.begin());
  held[1].trouble = "";
  editor->set_entries(held);
  render();
  ASSERT_EQ(items("entry_row").size(), 3u);
  EXPECT_EQ(text_in(line_field(0)), "x");
  EXPECT_EQ(text_in(line_field(1)), "10.0.0.1");
  EXPECT_EQ(focused(), input);
  type("y");
  EXPECT_EQ(calls.back(), "entry_edited 0 xy");

  // The line below dragged above it.
  std::swap(held[0], held[1]);
  editor->set_entries(held);
  render();
  EXPECT_EQ(text_in(line_field(0)), "10.0.0.1");
  EXPECT_EQ(text_in(line_field(1)), "xy");
  EXPECT_EQ(focused(), input);
  type("z");
  EXPECT_EQ(calls.back(), "entry_edited 1 xyz");

  // Another set chosen, whose lines include one alike at the same place.
  auto sets = sample_sets();
  sets[0].chosen = true;
  sets[1].chosen = false;
  editor->set_sets(sets);
  editor->set_entries({{"10.0.0.1", "", false}, {"xyz", "", true}});
  editor->set_chosen(1);
  editor->set_chosen_name("Staging");
  render();
  EXPECT_EQ(text_in(line_field(1)), "xyz");
  const std::size_t made = calls.size();
  type("w");
  EXPECT_EQ(text_in(line_field(1)), "xyz");
  for (std::size_t i = made; i < calls.size(); ++i) EXPECT_FALSE(calls[i].starts_with("entry_edited")) << calls[i];
}

TEST_F(EditorTypingTest, APressDragSelectionSurvivesTheRefillOfTheFieldLeft) {
  start(sample_sets(), sample_entries(), 2);
  refill_when_editing_ends();
  QQuickItem* name = item("name_field");
  click(rect_of(name).center());
  type("x");
  // Pressed in another field: the Name field's end refills the window while
  // the button is still down.
  QQuickItem* field = line_field(0);
  const QRectF box = rect_of(field);
  press(QPointF(box.left() + 9, box.center().y()));
  EXPECT_EQ(calls.back(), "editing_finished");
  for (int step = 1; step <= 6; ++step) move(QPointF(box.left() + 9 + step * 10, box.center().y()));
  release(QPointF(box.left() + 69, box.center().y()));
  const QString selected = input_of(field)->property("selectedText").toString();
  EXPECT_FALSE(selected.isEmpty());
  EXPECT_TRUE(QString("127.0.0.1 app.local.test").startsWith(selected)) << selected.toStdString();
  control(Qt::Key_C);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), selected);
  // The next key replaces the selection, in that field.
  type("9");
  EXPECT_EQ(text_in(field), "9" + QString("127.0.0.1 app.local.test").mid(selected.size()));
}

TEST_F(EditorTypingTest, ControlXCutsExactlyTheSelectionAndNothingWithoutOne) {
  const QString line = "127.0.0.1 app.local.test";
  const struct {
    const char* where;
    int from;
    int to;  // equal to `from`: nothing selected, the cursor there
  } cases[] = {
      {"start", 0, 0}, {"middle", 5, 5}, {"end", 24, 24},
      {"start, selected", 0, 4}, {"middle, selected", 5, 9}, {"end, selected", 20, 24},
  };
  start(sample_sets(), sample_entries(), 2);
  QClipboard* clipboard = QGuiApplication::clipboard();
  for (const auto& c : cases) {
    editor->set_entries(sample_entries());
    render();
    QQuickItem* input = input_of(line_field(0));
    click(line_field(0));
    input->setProperty("text", line);
    if (c.from == c.to)
      input->setProperty("cursorPosition", c.to);
    else
      QMetaObject::invokeMethod(input, "select", Q_ARG(int, c.from), Q_ARG(int, c.to));
    clipboard->setText("kept");
    calls.clear();
    control(Qt::Key_X);
    if (c.from == c.to) {
      EXPECT_EQ(input->property("text").toString(), line) << c.where;
      EXPECT_EQ(clipboard->text(), "kept") << c.where;
      EXPECT_TRUE(calls.empty()) << c.where;
      EXPECT_EQ(input->property("cursorPosition").toInt(), c.to) << c.where;
    } else {
      const QString left = line.left(c.from) + line.mid(c.to);
      EXPECT_EQ(input->property("text").toString(), left) << c.where;
      EXPECT_EQ(clipboard->text(), line.mid(c.from, c.to - c.from)) << c.where;
      EXPECT_EQ(calls, std::vector<std::string>{"entry_edited 0 " + left.toStdString()}) << c.where;
    }
  }
  // The Name field takes the same key handler.
  click(item("name_field"));
  input_of(item("name_field"))->setProperty("cursorPosition", 2);
  calls.clear();
  control(Qt::Key_X);
  EXPECT_EQ(text_in(item("name_field")), "Local");
  EXPECT_TRUE(calls.empty());
}

TEST_F(EditorTypingTest, ARowWithATwoLineNoteGrowsAndADropLandsWhereThePointerIs) {
  auto entries = sample_entries();
  entries[1].trouble = "switched on with nothing in it — this writes a blank line, and a note this long "
                       "needs a second line under the row";
  start(sample_sets(), entries, 2);
  const auto rows = items("entry_row");
  const QQuickItem* note = within(rows[1], "entry_note");
  ASSERT_GT(note->property("lineCount").toInt(), 1);
  EXPECT_GE(rect_of(rows[2]).top(), rect_of(note).bottom());
  keep_pictures("two-line-note");

  // Each grip dragged to the middle of a row, of either height.
  const struct {
    int from;
    int over;
  } drops[] = {{3, 1}, {0, 2}, {3, 2}, {2, 0}, {0, 1}};
  for (const auto& d : drops) {
    editor->set_entries(entries);
    render();
    const auto now = items("entry_row");
    const QPointF grip = rect_of(within(now[static_cast<std::size_t>(d.from)], "entry_grip")).center();
    const QPointF target(grip.x(), rect_of(now[static_cast<std::size_t>(d.over)]).center().y());
    calls.clear();
    press(grip);
    move(grip + QPointF(0, target.y() > grip.y() ? 6 : -6));
    move(QPointF(grip.x(), (grip.y() + target.y()) / 2));
    move(target);
    release(target);
    EXPECT_EQ(calls, std::vector<std::string>{"entry_reordered " + std::to_string(d.from) + " " +
                                              std::to_string(d.over)})
        << d.from << " over " << d.over;
  }
}

}  // namespace
}  // namespace hosts_ui_qt::testing
