/*
 * Walks the live scene depth first from its root objects, appends every living object to one
 * growing string as a JSON entry, and can then put that text on disk. The result is a flat list,
 * so nesting shows only in each entry's path, and a parent precedes its children. Text goes
 * through UTF-8 repair before JSON escaping, and numbers through a finiteness check. Writing goes
 * to a temporary file first and renames it at the end.
 */
#include "engine/ui/SceneDump.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace eng {
namespace {
// Copies s, replacing every byte that does not start a well-formed UTF-8 sequence with U+FFFD.
std::string ValidUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the sequence length: 0xE2 shifted right by 4 is 0xE, so 3
    // bytes. A stray continuation byte or 0xF8 and above gives 0 and is rejected.
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    bool ok = len > 0 && i + size_t(len) <= s.size();
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; ok && k < len; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + size_t(k)]);
      if ((d & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not valid either.
    if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
               (cp >= 0xD800 && cp <= 0xDFFF)))
      ok = false;
    if (ok) {
      out.append(s.substr(i, size_t(len)));
      i += size_t(len);
    } else {
      out += "\xEF\xBF\xBD";
      // Skips one byte only, so what follows a broken lead is judged afresh: C3 41 becomes U+FFFD
      // and then the letter A.
      ++i;
    }
  }
  return out;
}

void AppendString(std::string& out, std::string_view s) { AppendJsonString(out, ValidUtf8(s)); }

void AppendNumber(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  out += fmt::format("{}", v);
}

// The first flag is shared by reference through the whole recursion, so commas come out right
// across levels. An object that is not alive is left out along with its subtree.
void DumpObject(GameObject* go, std::string& out, bool& first) {
  if (!go->IsAlive()) return;
  out += first ? "\n  " : ",\n  ";
  first = false;
  out += "{\"path\": ";
  AppendString(out, go->Path());
  out += ", \"activeInHierarchy\": ";
  out += go->activeInHierarchy() ? "true" : "false";
  out += ", \"activeSelf\": ";
  out += go->activeSelf() ? "true" : "false";
  out += ", \"tag\": ";
  AppendString(out, go->tag());
  out += ", \"layer\": " + std::to_string(go->layer());
  Vector3 p = go->transform().position();
  out += ", \"position\": [";
  AppendNumber(out, p.x);
  out += ", ";
  AppendNumber(out, p.y);
  out += ", ";
  AppendNumber(out, p.z);
  out += "]";
  if (auto* t = go->GetComponent<Text>()) {
    out += ", \"text\": ";
    AppendString(out, t->text());
  }
  if (auto* s = go->GetComponent<Slider>()) {
    out += ", \"value\": ";
    AppendNumber(out, s->value());
  }
  if (auto* t = go->GetComponent<Toggle>()) {
    out += ", \"isOn\": ";
    out += t->isOn() ? "true" : "false";
  }
  if (auto* s = go->GetComponent<Selectable>()) {
    out += ", \"interactable\": ";
    out += s->interactable() ? "true" : "false";
  }
  out += "}";
  for (Transform* c : go->transform().children()) DumpObject(c->gameObject(), out, first);
}
}  // namespace

std::string SceneDump::ToJson() {
  std::string out = "{\"scene\": ";
  AppendString(out, SceneManager::ActiveSceneName());
  out += ", \"objects\": [";
  std::vector<GameObject*> roots;
  World::Get().GetRoots(roots);
  bool first = true;
  for (GameObject* r : roots) DumpObject(r, out, first);
  out += first ? "]}\n" : "\n]}\n";
  return out;
}

bool SceneDump::Write(const std::string& path) {
  std::string json = ToJson();
  std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    Log::Error("scene dump: cannot write {}", tmp);
    return false;
  }
  bool ok = std::fwrite(json.data(), 1, json.size(), f) == json.size();
  // fclose stands left of && so the file is closed even after a short write. Its result counts
  // too, since buffered bytes may only reach the disk here.
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    Log::Error("scene dump: cannot write {}", path);
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace eng
