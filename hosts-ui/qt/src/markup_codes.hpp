#pragma once
// The integer codes the markup shares with the window helpers, handed to it
// by name: `ReportKind.Refused`, `RowKind.Set`, `RemovalStage.Asked`. Each value is that of
// the plain C++ name it stands for, so the markup never writes a number.

#include <QObject>

#include "hosts_ui/panel.hpp"
#include "hosts_ui/report.hpp"
#include "hosts_ui/settings.hpp"

namespace hosts_ui_qt {

namespace report_kind {
Q_NAMESPACE

enum Code {
  NoReport = hosts_ui::report::no_report,
  Applied = static_cast<int>(hosts_ui::report::ReportKind::Applied),
  Unchanged = static_cast<int>(hosts_ui::report::ReportKind::Unchanged),
  Refused = static_cast<int>(hosts_ui::report::ReportKind::Refused),
  Unsure = static_cast<int>(hosts_ui::report::ReportKind::Unsure),
  OlderHelper = static_cast<int>(hosts_ui::report::ReportKind::OlderHelper),
};
Q_ENUM_NS(Code)

}  // namespace report_kind

namespace row_kind {
Q_NAMESPACE

enum Code {
  Set = hosts_ui::panel::set_row,
  Entry = hosts_ui::panel::entry_row,
};
Q_ENUM_NS(Code)

}  // namespace row_kind

namespace removal_stage {
Q_NAMESPACE

enum Code {
  NotAsked = static_cast<int>(hosts_ui::settings::StageNumber::NotAsked),
  Asked = static_cast<int>(hosts_ui::settings::StageNumber::Asked),
  Said = static_cast<int>(hosts_ui::settings::StageNumber::Said),
};
Q_ENUM_NS(Code)

}  // namespace removal_stage

// Makes these names known to the markup as "Tarnwick.Codes".
void register_markup_codes();

}  // namespace hosts_ui_qt
