/*
 * Builds the JSON record of one program start: how it was called, as text and as hex, and what the
 * file named by its first argument holds. MakeReceipt sorts the arguments into file, known
 * switches and the rest, and DescribeFile supplies the "emf" part. A missing or unreadable file
 * becomes a field of the record, not a failure of the call. JoinCommandLine stands apart: it
 * rebuilds a command line from the argument vector for a caller that was handed none.
 */
#include "receipt.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "host/emf/emf.h"
#include "host/module_paths.h"

namespace standin {
namespace {

std::string Quote(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string out = "\"";
  std::size_t slashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    // Backslashes are literal unless a quote follows them.
    out.append(c == '"' ? 2 * slashes + 1 : slashes, '\\');
    slashes = 0;
    out += c;
  }
  // Doubled, or the last backslash would escape the closing quote.
  out.append(2 * slashes, '\\');
  return out + "\"";
}

std::string Hex(host::emf::Colour c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
  return text;
}

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  // Unsigned, since a negative char would index outside the digits; byte 0xE9 gives e9.
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

nlohmann::json Box(const host::emf::Bounds& b) {
  return {{"left", b.left}, {"top", b.top}, {"right", b.right}, {"bottom", b.bottom}};
}

// The keys tell how far it got: "exists" false ends it, "error" means found but not readable, and
// "paths" appears only after a full read. The sweep's EmfPaths relies on this.
nlohmann::json DescribeFile(const std::string& given) {
  nlohmann::json emf = {{"path", given}};
  // The file is named the Windows way, as the plug-in builds it.
  const std::string path = host::RealFilePath(given);
  std::error_code ec;
  bool exists = std::filesystem::is_regular_file(path, ec);
  emf["exists"] = exists;
  if (!exists) return emf;
  emf["size"] = std::filesystem::file_size(path, ec);
  host::emf::Summary s;
  std::string error;
  if (!host::emf::Read(path, &s, &error)) {
    emf["error"] = error;
    return emf;
  }
  emf["records"] = s.records;
  emf["paths"] = s.paths;
  emf["bounds"] = Box(s.bounds);
  emf["frame"] = Box(s.frame);
  nlohmann::json fills = nlohmann::json::array();
  for (const auto& c : s.fills) fills.push_back(Hex(c));
  emf["fills"] = fills;
  return emf;
}

}  // namespace

std::string JoinCommandLine(const std::vector<std::string>& argv) {
  std::string line;
  for (std::size_t i = 0; i < argv.size(); ++i) {
    if (i) line += ' ';
    line += i == 0 ? "\"" + argv[0] + "\"" : Quote(argv[i]);
  }
  return line;
}

nlohmann::json MakeReceipt(const std::string& program, const std::string& commandLine,
                           const std::string& commandLineSource, const std::vector<std::string>& argv,
                           const std::string& workingDirectory) {
  nlohmann::json r;
  r["program"] = program;
  r["commandLine"] = commandLine;
  r["commandLineHex"] = Hex(commandLine);
  r["commandLineSource"] = commandLineSource;
  r["argv"] = argv;
  nlohmann::json argvHex = nlohmann::json::array();
  for (const std::string& a : argv) argvHex.push_back(Hex(a));
  r["argvHex"] = argvHex;
  r["workingDirectory"] = workingDirectory;
  // With an empty argv, begin() + 1 would lie past the end, so the range starts at end() and stays
  // empty.
  std::vector<std::string> arguments(argv.size() > 1 ? argv.begin() + 1 : argv.end(), argv.end());
  r["arguments"] = arguments;
  nlohmann::json switches = nlohmann::json::array();
  nlohmann::json unknown = nlohmann::json::array();
  // Starts at 1 because the first argument is taken as the file, whatever it looks like.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    (a == "-opt" || a == "-direct" || a == "-wizard" ? switches : unknown).push_back(a);
  }
  r["switches"] = switches;
  r["unknownArguments"] = unknown;
  if (arguments.empty()) {
    r["file"] = nullptr;
    r["error"] = "no file argument";
  } else {
    r["file"] = arguments[0];
    r["emf"] = DescribeFile(arguments[0]);
  }
  return r;
}

}  // namespace standin
