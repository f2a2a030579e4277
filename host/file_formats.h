// The host's file writers, as "AI File Format Suite" 10 lists them. A run can
// replace the list; by default it holds the host's usual writers, one of them
// EMF.
#pragma once

#include <string>
#include <vector>

#include "host/host.h"

namespace host {

class FileFormats : public Component {
 public:
  struct Format {
    std::string name;       // the host's name, handed to the export action as 'frmt'
    std::string extension;  // the extension text
    bool nameIsNull = false;  // answer a null name (a host quirk a run can ask for)
  };

  FileFormats();
  std::vector<Format>& formats() { return formats_; }
  // The format whose name is `name`, or null.
  const Format* FindByName(const std::string& name) const;

  // The default EMF writer's name.
  static const char* const kEmfFormatName;

 private:
  std::vector<Format> formats_;
};

}  // namespace host
