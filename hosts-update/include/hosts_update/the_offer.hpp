#pragma once
// The judge every install goes through, whoever checks the seal: what
// arrived must be exactly the version that was offered, and newer than the
// one that runs, so that no feed can roll a copy back or put another release
// in the place of the one it named, even with a genuine seal.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "hosts_update/install.hpp"

namespace hosts_update::install {

// Whether a bundle holding `arrived` may replace a copy of `running` when
// `offered` was offered: the three read as versions, `arrived` is `offered`
// exactly and newer than `running`. An unknown version is never newer.
bool is_the_offer(const std::optional<std::string>& arrived, std::string_view offered,
                  const std::optional<std::string>& running);

// Agrees where the seal's judge agrees and the unpacked bundle's own
// property list names the offered version, newer than the running one.
// `tell` hears one line saying which version arrived and what came of it.
class TheOfferOnly final : public Judge {
 public:
  TheOfferOnly(Judge& seal, std::string offered, std::optional<std::string> running,
               std::function<void(std::string_view line)> tell = nullptr)
      : seal_(seal), offered_(std::move(offered)), running_(std::move(running)), tell_(std::move(tell)) {}

  bool is_ours(const std::filesystem::path& bundle) override;

 private:
  Judge& seal_;
  std::string offered_;
  std::optional<std::string> running_;
  std::function<void(std::string_view)> tell_;
};

}  // namespace hosts_update::install
