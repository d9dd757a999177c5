#include "tools/build_issue.h"

#include <cstdio>
#include <fstream>

#include "tools/container.h"
#include "tools/issue_format.h"
#include "tools/issue_text.h"
#include "tools/psf.h"

namespace tools {
namespace fs = std::filesystem;
namespace {

bool write_file(const fs::path& path, const std::vector<uint8_t>& data, Findings& findings) {
  // Written beside the target and renamed, so that a failed build leaves no half file.
  const fs::path temp = path.string() + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!out) {
      findings.error(path.string(), "", "cannot be written");
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    findings.error(path.string(), "", "cannot be written: " + ec.message());
    return false;
  }
  return true;
}

}  // namespace

bool build_font_file(const std::string& psf_path, std::vector<uint8_t>& out, Findings& findings) {
  PsfFont font;
  std::string problem;
  std::vector<int> missing;
  if (!read_psf(psf_path, font, problem) || !make_cp437_font(font, out, missing, problem)) {
    findings.error(psf_path, "", problem);
    return false;
  }
  if (!missing.empty()) {
    std::string codes;
    for (int c : missing) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "%s%02Xh", codes.empty() ? "" : " ", c);
      codes += buf;
    }
    findings.warning(psf_path, "", std::to_string(missing.size()) +
                                       " characters of code page 437 have no glyph and stay blank: " + codes);
  }
  return true;
}

bool build_issue(const BuildOptions& options, Findings& findings) {
  std::vector<uint8_t> text, pictures, font;
  bool ok = build_text_file(options.source, text, findings);
  ok = build_container(options.source, pictures, findings) && ok;
  ok = build_font_file(options.font, font, findings) && ok;
  if (!ok) return false;
  std::error_code ec;
  fs::create_directories(options.out, ec);
  return write_file(options.out / TEXT_FILE, text, findings) &&
         write_file(options.out / PICTURE_FILE, pictures, findings) &&
         write_file(options.out / FONT_FILE, font, findings);
}

}  // namespace tools
