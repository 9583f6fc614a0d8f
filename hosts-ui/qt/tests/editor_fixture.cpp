/*
 * Makes a real editor window for each test and turns its callbacks into strings in `calls`, in the
 * order they arrive. A test calls `start` to fill and show the window, then drives it with mouse
 * events or by calling the window's functions by name, and reads the outcome from properties,
 * items and `calls`. Nothing answers the callbacks, so the rows stay as they were until a test
 * refills them.
 */
#include "editor_fixture.hpp"

#include <QTest>

#include "hosts_ui_qt/editor.hpp"
#include "hosts_ui_qt_testing/colours.hpp"

namespace hosts_ui_qt::testing {

// Ids are one more than positions, so the two cannot be confused unnoticed: "Local" is at 1 and
// has id 2. The last set has no name, for the wording used in its place.
std::vector<EditorSetRow> sample_sets() {
  return {
      {"0 of 2", "Staging", 1, false},
      {"2 of 4", "Local", 2, true},
      {"0 of 0", "", 3, false},
  };
}

std::vector<EditorEntryRow> sample_entries() {
  // Two of the four lines are on, which agrees with the "2 of 4" of "Local" above.
  return {
      {"127.0.0.1 app.local.test", "", true},
      {"", "switched on with nothing in it — this writes a blank line", true},
      {"10.0.0.1", "the entry has no host name, so it maps nothing", false},
      {"10.0.0.9 api.local.test", "", false},
  };
}

::testing::AssertionResult alike(const QColor& drawn, const QColor& wanted) {
  return near(drawn, wanted, 1);
}

void EditorTest::SetUp() {
  // A fatal failure inside `hold` only leaves `hold`, so it is checked here to stop before an
  // empty `editor` is used.
  ASSERT_NO_FATAL_FAILURE(hold(hosts_ui_qt::make_editor(), editor));
  // Each callback below keeps its own copy of this function, which points back at the fixture.
  auto note = [this](std::string text) { calls.push_back(std::move(text)); };
  editor->callbacks() = {
      .set_chosen = [note](int id) { note("set_chosen " + std::to_string(id)); },
      .set_added = [note] { note("set_added"); },
      .set_removed = [note](int id) { note("set_removed " + std::to_string(id)); },
      .set_reordered =
          [note](int from, int to) {
            note("set_reordered " + std::to_string(from) + " " + std::to_string(to));
          },
      .entry_reordered =
          [note](int from, int to) {
            note("entry_reordered " + std::to_string(from) + " " + std::to_string(to));
          },
      .entry_moved_to_set =
          [note](int entry, int id) {
            note("entry_moved_to_set " + std::to_string(entry) + " " + std::to_string(id));
          },
      .undo_removal = [note] { note("undo_removal"); },
      .entry_added = [note] { note("entry_added"); },
      .entry_toggled = [note](int entry) { note("entry_toggled " + std::to_string(entry)); },
      .entry_removed = [note](int entry) { note("entry_removed " + std::to_string(entry)); },
      .entry_edited =
          [note](int entry, std::string text) { note("entry_edited " + std::to_string(entry) + " " + text); },
      .name_edited = [note](std::string text) { note("name_edited " + text); },
      .editing_finished = [note] { note("editing_finished"); },
  };
}

void EditorTest::TearDown() {
  // The port goes first, so that what its window leaves for deletion is already queued when the
  // base class sends the deletions.
  editor.reset();
  WindowTest::TearDown();
}

void EditorTest::start(std::vector<EditorSetRow> sets, std::vector<EditorEntryRow> entries, int chosen,
                       std::string chosen_name) {
  editor->set_sets(std::move(sets));
  editor->set_entries(std::move(entries));
  editor->set_conflicts({});
  editor->set_chosen(chosen);
  editor->set_chosen_name(std::move(chosen_name));
  editor->set_refusal("");
  editor->set_undo_note("");
  // These checks return from `start` alone; a test that calls it plainly runs on after a failure.
  ASSERT_TRUE(editor->show().has_value());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  // Keys reach a field only in the active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  render();
}

void EditorTest::keep_pictures(const std::string& name) {
  for (const bool dark : {false, true}) {
    editor->set_dark(dark);
    keep_picture(render(), "editor-" + name + (dark ? "-dark" : "-light"));
  }
  // Leaves the window light again and freshly drawn, so a test can go on measuring after its
  // pictures.
  editor->set_dark(false);
  render();
}

QQuickItem* EditorTest::within(QQuickItem* from, const char* name) const {
  // A missing item holds nothing, rather than standing for the whole window.
  const auto found = from != nullptr ? items(name, from) : std::vector<QQuickItem*>{};
  EXPECT_FALSE(found.empty()) << name;
  return found.empty() ? nullptr : found.front();
}

void EditorTest::press(QPointF at) {
  // Neither a press nor a move renders, unlike a release, so a test must call `render` itself
  // before it looks at items in the middle of a drag.
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at.toPoint());
}

void EditorTest::move(QPointF to) {
  QTest::mouseMove(window, to.toPoint());
}

void EditorTest::release(QPointF at) {
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at.toPoint());
  render();
}

// Takes none, two or four arguments, told apart by which ones are null. Passing 0 or false counts
// as given, since a QVariant holding either is not null.
void EditorTest::call(const char* function, QVariant a, QVariant b, QVariant c, QVariant d) {
  QVariant result;
  bool done = false;
  if (!d.isNull()) {
    // Functions declared in QML without types take and return QVariant, and the call is matched on
    // that signature, so even an unused result needs a place.
    done = QMetaObject::invokeMethod(window, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a),
                                     Q_ARG(QVariant, b), Q_ARG(QVariant, c), Q_ARG(QVariant, d));
  } else if (!b.isNull()) {
    done = QMetaObject::invokeMethod(window, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a),
                                     Q_ARG(QVariant, b));
  } else {
    done = QMetaObject::invokeMethod(window, function, Q_RETURN_ARG(QVariant, result));
  }
  EXPECT_TRUE(done) << function;
}

QVariant EditorTest::read(const char* property) const {
  // An unknown name gives an invalid QVariant, which reads as 0 or false, so a misspelt property
  // can look like a resting value.
  return window->property(property);
}

}  // namespace hosts_ui_qt::testing
