/*
 * Refuses every SVG conversion on Windows, naming the file and writing nothing.
 */
#include "host/emf/emf.h"

namespace host::emf {

bool ToSvg(const std::string& emfPath, const std::string&, std::string* error) {
  if (error)
    *error = "SVG conversion of '" + emfPath + "' is done by the native build (emf2svg); on Windows, GDI reads the file back";
  return false;
}

}  // namespace host::emf
