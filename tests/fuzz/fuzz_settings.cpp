// The real options object on an arbitrary "settings.xml": reading never crashes; the options
// read from a well-formed text are the values an outside parser finds; a file read whole
// saves options that read back to the same save (after one more round where a CDATA value
// kept blanks that the reload trims); a damaged one is set aside, never saved over, and
// leaves no other file behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/Log.h"
#include "framework/VXSettings.h"
#include "platform/Files.h"
#include "tests/fuzz/FuzzScratch.h"
#include "tests/fuzz/XMLOracle.h"
#include "xmlstore/XMLStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string root = vxfuzz::ScratchFolder("settings");
  vx::ResetXMLFileSafetyForTests();
  const std::string file = root + "settings.xml";
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!vx::WriteFileAtomic(file, text)) __builtin_trap();
  {
    TVXSetting s(root, root + "temp");
    const bool whole = vx::FileExists(file);
    // The reader alone, before the loader forces some options.
    TVXSetting raw(root + "none/", root + "temp");
    try {
      if (raw.SetXML(text) == XMLReadResult::Complete && !vxfuzz::AgreesWithOutsideParser(raw, text))
        __builtin_trap();
    } catch (const std::exception&) {
    }
    if (whole) {
      if (!s.Save() || !vxfuzz::SaveAgreesWithOutsideParser(s, s.GetXML())) __builtin_trap();
      TVXSetting normal(root, root + "temp");
      if (!vx::FileExists(file)) __builtin_trap();
      if (!vxfuzz::HasBlankEndedString(s)) {
        if (normal.GetXML() != s.GetXML()) __builtin_trap();
      } else {
        if (!normal.Save()) __builtin_trap();
        TVXSetting again(root, root + "temp");
        if (again.GetXML() != normal.GetXML()) __builtin_trap();
      }
    } else {
      // Set aside, and nothing saved in its place.
      if (!vx::FileExists(file + ".bad") || s.Save() || vx::FileExists(file)) __builtin_trap();
    }
  }
  for (const auto& e : std::filesystem::directory_iterator(root))
    if (e.path().filename() != "temp") std::filesystem::remove(e.path());
  // The log keeps its lines: cleared, so every input ends with what it started with and the
  // leak check has nothing to look at.
  vx::ClearLog();
  return 0;
}
