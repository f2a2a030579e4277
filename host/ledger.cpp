/*
 * Records what the module holds and what it has given back. Remove moves an object from live_ to
 * retired_, so a failed Remove can be told apart as a second release or a handle never given out.
 * A held suite is known by name and version, so AddSuite makes a numbered token per acquisition
 * and stores it twice: in suites_, to find it again, and in live_, so that counts and summaries
 * include it.
 */
#include "host/ledger.h"

#include <sstream>

namespace host {

const char* KindName(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::MemoryBlock: return "memory block";
    case ObjectKind::UnicodeString: return "unicode string";
    case ObjectKind::FilePath: return "file path";
    case ObjectKind::Suite: return "held suite";
    case ObjectKind::ParamBlock: return "parameter block";
    case ObjectKind::ArtSet: return "art set";
    case ObjectKind::Document: return "document";
    case ObjectKind::Dialog: return "dialog";
  }
  // Reached only by a value outside the enum; with no default case, compilers can warn when a new
  // kind lacks a name.
  return "?";
}

void Ledger::Add(ObjectKind kind, const void* handle, std::string detail) {
  Key key{kind, handle};
  // Keeps a handle from being both live and retired: adding it again ends its retired state.
  retired_.erase(key);
  live_[key] = Entry{kind, handle, std::move(detail)};
}

bool Ledger::Remove(ObjectKind kind, const void* handle) {
  Key key{kind, handle};
  auto it = live_.find(key);
  if (it == live_.end()) return false;
  live_.erase(it);
  retired_.insert(key);
  return true;
}

bool Ledger::IsAlive(ObjectKind kind, const void* handle) const { return live_.count({kind, handle}) != 0; }

bool Ledger::WasRetired(ObjectKind kind, const void* handle) const { return retired_.count({kind, handle}) != 0; }

const Ledger::Entry* Ledger::Find(ObjectKind kind, const void* handle) const {
  auto it = live_.find({kind, handle});
  return it == live_.end() ? nullptr : &it->second;
}

void Ledger::AddSuite(const std::string& name, std::int32_t version) {
  // Counting starts at 1, so a token is not null. Keys pair the kind with the handle, so a token
  // cannot clash with another kind's address.
  const void* token = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(++suiteTokens_));
  suites_[{name, version}].push_back(token);
  Add(ObjectKind::Suite, token, name + " " + std::to_string(version));
}

bool Ledger::RemoveSuite(const std::string& name, std::int32_t version) {
  auto it = suites_.find({name, version});
  // The vector stays behind, empty, after the last release, so both tests are needed before
  // back().
  if (it == suites_.end() || it->second.empty()) return false;
  const void* token = it->second.back();
  it->second.pop_back();
  // Suite tokens never reach the module, so nothing can be released twice by
  // token: they are not retired, and a long run of messages leaves no trail.
  return live_.erase({ObjectKind::Suite, token}) == 1;
}

std::size_t Ledger::Count(ObjectKind kind) const {
  std::size_t n = 0;
  for (const auto& [key, entry] : live_) n += key.first == kind;
  return n;
}

std::size_t Ledger::CountAll() const { return live_.size(); }

std::vector<Ledger::Entry> Ledger::Live() const {
  std::vector<Entry> out;
  for (const auto& [key, entry] : live_) out.push_back(entry);
  return out;
}

std::vector<Ledger::Entry> Ledger::Live(ObjectKind kind) const {
  std::vector<Entry> out;
  for (const auto& [key, entry] : live_)
    if (key.first == kind) out.push_back(entry);
  return out;
}

std::string Ledger::Summary() const {
  if (live_.empty()) return "nothing alive";
  std::map<ObjectKind, std::vector<std::string>> byKind;
  // The map sorts kinds in enum order. Two acquisitions of version 1 of a suite X read "held
  // suite: 2 (X 1, X 1)".
  for (const auto& [key, entry] : live_) byKind[key.first].push_back(entry.detail);
  std::ostringstream out;
  bool first = true;
  for (const auto& [kind, details] : byKind) {
    if (!first) out << "; ";
    first = false;
    out << KindName(kind) << ": " << details.size() << " (";
    for (std::size_t i = 0; i < details.size(); ++i) out << (i ? ", " : "") << details[i];
    out << ")";
  }
  return out.str();
}

}  // namespace host
