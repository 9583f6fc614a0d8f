/*
 * Gives fixed rows in display order: a row with 0 in its third field is followed by its own rows,
 * marked 1.
 */
#include "hosts_ui_qt_testing/sample_rows.hpp"

namespace hosts_ui_qt::testing {

std::vector<hosts_ui::window::PanelRow> sample_rows() {
  return {
      {"Staging", "0 of 2", 0, false},
      {"127.0.0.1 api.staging.test", "", 1, false},
      {"10.0.0.8 db.staging.test", "", 1, false},
      {"Local", "1 of 2", 0, true},
      {"127.0.0.1 app.local.test", "", 1, true},
      {"::1 app.local.test", "", 1, false},
  };
}

}  // namespace hosts_ui_qt::testing
