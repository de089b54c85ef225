/*
 * Swaps the sprite of the Image on the same object; without one it logs a warning and changes
 * nothing.
 */
#include "game/ui/ToggleManage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"

void ToggleManage::OnChangeImage(bool isOn) {
  eng::Image* image = GetComponent<eng::Image>();
  if (!image) {
    eng::Log::Warning("ToggleManage on \"{}\": no image to change", gameObject()->name());
    return;
  }
  image->SetSprite(isOn ? _green : _dark);
}
