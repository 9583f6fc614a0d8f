/*
 * Registers the three code namespaces with QML under one module, version 1.0. They serve only for
 * their enum names; creating one in markup fails with the text given. Call it before loading
 * markup that imports the module.
 */
#include "markup_codes.hpp"

#include <qqml.h>

namespace hosts_ui_qt {

void register_markup_codes() {
  qmlRegisterUncreatableMetaObject(report_kind::staticMetaObject, "Tarnwick.Codes", 1, 0, "ReportKind",
                                   "ReportKind holds names only");
  qmlRegisterUncreatableMetaObject(row_kind::staticMetaObject, "Tarnwick.Codes", 1, 0, "RowKind",
                                   "RowKind holds names only");
  qmlRegisterUncreatableMetaObject(removal_stage::staticMetaObject, "Tarnwick.Codes", 1, 0, "RemovalStage",
                                   "RemovalStage holds names only");
}

}  // namespace hosts_ui_qt
