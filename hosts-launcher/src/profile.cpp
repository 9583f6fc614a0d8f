/*
 * Works out whether a shell profile needs a PATH line for the launcher's folder, and edits profile
 * text held in memory. profile_plan looks at PATH first, then the shell, then whether the folder
 * can be quoted, and only then names a profile and a block. add_block starts from remove_block, so
 * a later install replaces the earlier block.
 */
#include <string>

#include "hosts_base/text.hpp"
#include "hosts_launcher/launcher.hpp"

namespace hosts_launcher {

std::string remove_block(std::string_view profile) {
  const std::size_t opening = profile.find(block_opening);
  if (opening == std::string_view::npos) return std::string(profile);

  std::size_t end = profile.size();
  // Searching from the opening marker skips a stray closing marker above it. Without a closing
  // one, the cut runs to the end.
  const std::size_t closing = profile.find(block_closing, opening);
  if (closing != std::string_view::npos) {
    end = closing + block_closing.size();
    if (end < profile.size() && profile[end] == '\n') ++end;
  }
  // The line end before the block goes only when nothing follows the cut;
  // otherwise it ends the person's line above and must stay.
  std::size_t start = opening;
  if (end == profile.size() && start > 0 && profile[start - 1] == '\n') --start;

  std::string rest(profile.substr(0, start));
  rest += profile.substr(end);
  return rest;
}

std::string add_block(std::string_view profile, std::string_view block) {
  std::string text = remove_block(profile);
  // remove_block takes this line end back when the block is last: "A\n" becomes "A\n\n", block,
  // "\n", and cutting that gives "A\n" again.
  if (!text.empty()) text += '\n';
  text += block;
  text += '\n';
  return text;
}

bool dir_on_path(const std::filesystem::path& folder, std::string_view path_variable) {
  const std::string wanted = hosts_base::lossy_utf8(folder.native());
  while (true) {
    const std::size_t colon = path_variable.find(':');
    // With no colon left, substr(0, npos) is the whole remainder, so the last piece is compared
    // before the loop ends.
    if (path_variable.substr(0, colon) == wanted) return true;
    if (colon == std::string_view::npos) return false;
    path_variable.remove_prefix(colon + 1);
  }
}

std::optional<std::string> recognize_shell(std::string_view shell) {
  const std::size_t slash = shell.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? shell : shell.substr(slash + 1);
  if (name == "zsh") return ".zprofile";
  if (name == "bash") return ".bash_profile";
  if (name == "sh" || name == "dash" || name == "ksh") return ".profile";
  return std::nullopt;
}

ProfilePlan profile_plan(const std::filesystem::path& folder, std::string_view path_variable,
                         const std::optional<std::string>& shell, const std::filesystem::path& home) {
  if (dir_on_path(folder, path_variable)) return AlreadyOnPath{};
  const std::optional<std::string> file = shell ? recognize_shell(*shell) : std::nullopt;
  if (!file) return ShellNotRecognised{};
  auto block = profile_block(folder);
  if (!block) return ShellNotRecognised{};
  return AddToProfile{.profile = home / *file, .block = std::move(*block)};
}

}  // namespace hosts_launcher
