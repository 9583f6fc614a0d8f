// A client of the helper for tests: asks what its arguments say and prints
// the outcome of each ask as one word.
//
//   ask_client SOCKET apply NAME LINE...   one set of switched-on lines
//   ask_client SOCKET flush | remove
//   ask_client SOCKET large OCTETS         one set whose lines hold that many
//                                          octets; prints the first reason of
//                                          a refusal after the outcome
//   ask_client SOCKET fork                 asks, forks, and the child asks on
//                                          the inherited connection
//   ask_client SOCKET load SECONDS         alternates two sets; exits 1 when
//                                          any answer is neither Applied nor
//                                          Unchanged
//   ask_client SOCKET paced FILE           asks a flush on one connection for
//                                          each line on its standard input,
//                                          and adds each outcome to FILE as
//                                          a line
//   ask_client SOCKET ahead FILE           the same on a connection opened
//                                          first, as the tool opens it, once
//                                          the helper gave it the go-ahead,
//                                          which FILE is told as "ready"
//
// SOCKET "-" names the helper's own service.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "hosts_identity_macos/identity.hpp"
#include "hosts_ipc/codec.hpp"
#include "hosts_transport_macos/channel.hpp"
#include "service_channel/connection.hpp"

namespace {

using hosts_transport_macos::channel::NamedCaller;

std::string outcome(const std::optional<hosts_ipc::Bytes>& reply) {
  if (!reply) return "none";
  if (reply->empty()) return "empty";
  const auto answer = hosts_ipc::decode_response(*reply);
  if (!answer) return "undecodable";
  switch (answer->index()) {
    case 0:
      return "Applied";
    case 1:
      return "Unchanged";
    case 2:
      return "Refused";
    default:
      return "NotUnderstood";
  }
}

hosts_ipc::Request apply_of(std::string name, const std::vector<std::string>& lines) {
  hosts_ipc::WireSet set{.name = std::move(name), .lines = {}};
  for (const std::string& line : lines) set.lines.push_back({.text = line, .on = true});
  return hosts_ipc::Apply{{set}};
}

std::string ask(NamedCaller& caller, const hosts_ipc::Request& request) {
  return outcome(caller.ask(hosts_ipc::encode_request(request)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string_view socket = argv[1];
  const std::string_view command = argv[2];
  NamedCaller caller = socket == "-" ? NamedCaller::connect(hosts_identity_macos::identity::helper_label)
                                     : NamedCaller::at(std::string(socket));
  if (command == "apply" && argc >= 4) {
    std::printf("%s\n",
                ask(caller, apply_of(argv[3], std::vector<std::string>(argv + 4, argv + argc))).c_str());
  } else if (command == "flush") {
    std::printf("%s\n", ask(caller, hosts_ipc::FlushNameCache{}).c_str());
  } else if (command == "remove") {
    std::printf("%s\n", ask(caller, hosts_ipc::RemoveEverything{}).c_str());
  } else if (command == "large" && argc == 4) {
    const std::size_t octets = std::stoul(argv[3]);
    hosts_ipc::WireSet set{.name = "large", .lines = {}};
    for (std::size_t total = 0; total < octets;) {
      std::string text = "10.0.0.1 h" + std::to_string(total) + ".test";
      text.resize(std::min<std::size_t>(std::max<std::size_t>(text.size(), 64), octets - total), ' ');
      total += text.size();
      set.lines.push_back({.text = std::move(text), .on = true});
    }
    const auto reply = caller.ask(hosts_ipc::encode_request(hosts_ipc::Apply{{set}}));
    std::printf("%s\n", outcome(reply).c_str());
    const auto answer = hosts_ipc::decode_response(reply.value_or(hosts_ipc::Bytes{}));
    const auto* refused = answer ? std::get_if<hosts_ipc::Refused>(&*answer) : nullptr;
    if (refused != nullptr && !refused->issues.empty())
      std::printf("%s\n", refused->issues.front().reason.c_str());
  } else if (command == "fork") {
    std::printf("parent %s\n", ask(caller, hosts_ipc::FlushNameCache{}).c_str());
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
      std::printf("child %s\n", ask(caller, hosts_ipc::FlushNameCache{}).c_str());
      std::fflush(stdout);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
  } else if (command == "paced" && argc == 4) {
    std::ofstream said(argv[3], std::ios::app);
    for (std::string line; std::getline(std::cin, line);)
      said << ask(caller, hosts_ipc::FlushNameCache{}) << std::endl;
  } else if (command == "ahead" && argc == 4 && socket != "-") {
    std::ofstream said(argv[3], std::ios::app);
    auto connection = service_channel::Connection::start(std::string(socket));
    if (!connection || !connection->ready()) return 1;
    said << "ready" << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
      const auto reply = connection->ask_with(hosts_ipc::encode_request(hosts_ipc::FlushNameCache{}));
      said << outcome(reply ? reply->payload : std::nullopt) << std::endl;
    }
  } else if (command == "load" && argc == 4) {
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::stoi(argv[3]) * 1000);
    const hosts_ipc::Request sets[] = {apply_of("alpha", {"10.0.0.1 alpha.test", "10.0.0.2 beta.test"}),
                                       apply_of("beta", {"10.0.1.1 gamma.test"})};
    long served = 0;
    long odd = 0;
    for (std::size_t i = 0; std::chrono::steady_clock::now() < until; ++i) {
      const std::string said = ask(caller, sets[i % 2]);
      if (said == "Applied" || said == "Unchanged") {
        ++served;
      } else {
        ++odd;
        std::fprintf(stderr, "answer %s\n", said.c_str());
      }
    }
    std::printf("served %ld\n", served);
    return odd == 0 ? 0 : 1;
  } else {
    return 2;
  }
  return 0;
}
