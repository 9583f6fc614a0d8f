/*
 * Markup reads each colour as a property; the getter behind it turns the colour's name into a
 * place in the palette table and takes the value there from the light or the dark array. Both
 * arrays are indexed by the same places, so changing the look is a change of one flag, not a new
 * conversion of colours. The getters, the flag and its change signal work together: a binding on a
 * colour picks up the new look only once the signal has been emitted.
 */
#pragma once
// The palette as a markup type. Every window makes its own instance, so one
// window's `dark` never recolours another. The colours are built from the
// palette's table of components; no colour text is ever parsed.

#include <QColor>
#include <QObject>
#include <array>
#include <cstddef>
#include <string_view>

#include "hosts_ui/ink.hpp"

namespace hosts_ui_qt {

// All the colours name dark_changed as their notify signal, so one emission makes the engine read
// again every colour a binding uses. A new colour needs three things that agree in spelling: a
// property here, a getter from the macro below and an entry in the table.
class Ink : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool dark READ dark WRITE set_dark NOTIFY dark_changed)
  Q_PROPERTY(QColor accent READ accent NOTIFY dark_changed)
  Q_PROPERTY(QColor accent_tint READ accent_tint NOTIFY dark_changed)
  Q_PROPERTY(QColor danger READ danger NOTIFY dark_changed)
  Q_PROPERTY(QColor danger_border READ danger_border NOTIFY dark_changed)
  Q_PROPERTY(QColor danger_text READ danger_text NOTIFY dark_changed)
  Q_PROPERTY(QColor danger_strong READ danger_strong NOTIFY dark_changed)
  Q_PROPERTY(QColor danger_tint READ danger_tint NOTIFY dark_changed)
  Q_PROPERTY(QColor caution READ caution NOTIFY dark_changed)
  Q_PROPERTY(QColor caution_title READ caution_title NOTIFY dark_changed)
  Q_PROPERTY(QColor caution_strong READ caution_strong NOTIFY dark_changed)
  Q_PROPERTY(QColor caution_text READ caution_text NOTIFY dark_changed)
  Q_PROPERTY(QColor caution_line READ caution_line NOTIFY dark_changed)
  Q_PROPERTY(QColor caution_tint READ caution_tint NOTIFY dark_changed)
  Q_PROPERTY(QColor notice_tint READ notice_tint NOTIFY dark_changed)
  Q_PROPERTY(QColor text_secondary READ text_secondary NOTIFY dark_changed)
  Q_PROPERTY(QColor separator READ separator NOTIFY dark_changed)
  Q_PROPERTY(QColor field_border READ field_border NOTIFY dark_changed)
  Q_PROPERTY(QColor text_tertiary READ text_tertiary NOTIFY dark_changed)
  Q_PROPERTY(QColor hover READ hover NOTIFY dark_changed)
  Q_PROPERTY(QColor text READ text NOTIFY dark_changed)
  Q_PROPERTY(QColor white READ white NOTIFY dark_changed)
  Q_PROPERTY(QColor success READ success NOTIFY dark_changed)
  Q_PROPERTY(QColor success_strong READ success_strong NOTIFY dark_changed)
  Q_PROPERTY(QColor success_text READ success_text NOTIFY dark_changed)
  Q_PROPERTY(QColor success_tint READ success_tint NOTIFY dark_changed)
  Q_PROPERTY(QColor text_soft READ text_soft NOTIFY dark_changed)
  Q_PROPERTY(QColor pressed READ pressed NOTIFY dark_changed)
  Q_PROPERTY(QColor text_dim READ text_dim NOTIFY dark_changed)
  Q_PROPERTY(QColor surface READ surface NOTIFY dark_changed)
  Q_PROPERTY(QColor shadow READ shadow NOTIFY dark_changed)
  Q_PROPERTY(QColor fill READ fill NOTIFY dark_changed)
  Q_PROPERTY(QColor fill_light READ fill_light NOTIFY dark_changed)
  Q_PROPERTY(QColor neutral_strong READ neutral_strong NOTIFY dark_changed)
  Q_PROPERTY(QColor window_background READ window_background NOTIFY dark_changed)

 public:
  // The parent is optional because the markup engine creates registered types without arguments.
  explicit Ink(QObject* parent = nullptr);

  bool dark() const { return dark_; }
  // The getters read dark_ at the moment they are called, so the new value must be stored before
  // dark_changed goes out; otherwise bindings woken by the signal would read the old look again.
  void set_dark(bool dark);

  // The colour at this place of the table in the current look.
  QColor at(std::size_t place) const { return dark_ ? dark_values_[place] : light_values_[place]; }

// The name serves twice: as the getter and, through #name, as the text looked up in the table. The
// static local makes that lookup run once per colour, at the first read, and all instances share
// the result; only the choice between light and dark is made on each call.
#define HOSTS_UI_QT_INK_COLOUR(name)                       \
  QColor name() const {                                    \
    static const std::size_t place = Ink::place_of(#name); \
    return at(place);                                      \
  }
  // This expands to accent(), which looks up "accent" once and then returns light_values_[place]
  // while dark_ is false and dark_values_[place] after it turns true.
  HOSTS_UI_QT_INK_COLOUR(accent)
  HOSTS_UI_QT_INK_COLOUR(accent_tint)
  HOSTS_UI_QT_INK_COLOUR(danger)
  HOSTS_UI_QT_INK_COLOUR(danger_border)
  HOSTS_UI_QT_INK_COLOUR(danger_text)
  HOSTS_UI_QT_INK_COLOUR(danger_strong)
  HOSTS_UI_QT_INK_COLOUR(danger_tint)
  HOSTS_UI_QT_INK_COLOUR(caution)
  HOSTS_UI_QT_INK_COLOUR(caution_title)
  HOSTS_UI_QT_INK_COLOUR(caution_strong)
  HOSTS_UI_QT_INK_COLOUR(caution_text)
  HOSTS_UI_QT_INK_COLOUR(caution_line)
  HOSTS_UI_QT_INK_COLOUR(caution_tint)
  HOSTS_UI_QT_INK_COLOUR(notice_tint)
  HOSTS_UI_QT_INK_COLOUR(text_secondary)
  HOSTS_UI_QT_INK_COLOUR(separator)
  HOSTS_UI_QT_INK_COLOUR(field_border)
  HOSTS_UI_QT_INK_COLOUR(text_tertiary)
  HOSTS_UI_QT_INK_COLOUR(hover)
  HOSTS_UI_QT_INK_COLOUR(text)
  HOSTS_UI_QT_INK_COLOUR(white)
  HOSTS_UI_QT_INK_COLOUR(success)
  HOSTS_UI_QT_INK_COLOUR(success_strong)
  HOSTS_UI_QT_INK_COLOUR(success_text)
  HOSTS_UI_QT_INK_COLOUR(success_tint)
  HOSTS_UI_QT_INK_COLOUR(text_soft)
  HOSTS_UI_QT_INK_COLOUR(pressed)
  HOSTS_UI_QT_INK_COLOUR(text_dim)
  HOSTS_UI_QT_INK_COLOUR(surface)
  HOSTS_UI_QT_INK_COLOUR(shadow)
  HOSTS_UI_QT_INK_COLOUR(fill)
  HOSTS_UI_QT_INK_COLOUR(fill_light)
  HOSTS_UI_QT_INK_COLOUR(neutral_strong)
  HOSTS_UI_QT_INK_COLOUR(window_background)
#undef HOSTS_UI_QT_INK_COLOUR

  // The table's place of a colour name; a name the table lacks stops the
  // process, as the property list and the table must agree.
  static std::size_t place_of(std::string_view name);

  static QColor qt_colour(const hosts_ui::ink::Colour& colour);

 signals:
  // Carries no value: listeners read the properties again.
  void dark_changed();

 private:
  // A new instance starts in the light look.
  bool dark_ = false;
  // Sized by the table, so any place below table.size() is valid in both arrays; at() does no
  // range check of its own.
  std::array<QColor, hosts_ui::ink::table.size()> light_values_;
  std::array<QColor, hosts_ui::ink::table.size()> dark_values_;
};

}  // namespace hosts_ui_qt
