#pragma once
// One entry of the skin shop (on the "Player/Skin" template): picture, name, price, buy and use buttons
// and the worn marker. Ownership is read from the saved list once, before the first frame; afterwards
// only this entry's own buy changes it.
#include <cstdint>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/progression/Skins.h"

class Skin : public eng::Component {
 public:
  // Filled from the catalogue record and the save.
  eng::Sprite _skinsprite;
  int32_t _skinPrice = 0;
  int32_t sceneNumber = 0;
  bool isBuy = false;
  std::string templatePath;
  std::string name;  // display name (the object's own name is gameObject()->name())
  // Set by the scene author on the template.
  eng::Handle<eng::Image> _skinImg;
  eng::Handle<eng::Text> _skinMoneyText;
  eng::Handle<eng::Text> _name;
  eng::Handle<eng::GameObject> SelectImg;
  eng::Handle<eng::GameObject> BuyButton;
  eng::Handle<eng::GameObject> UseButton;
  eng::Handle<eng::GameObject> CoinItem;
  // Looked up on the entry's own object before its first frame.
  eng::Handle<eng::Animator> anim;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void SetSkinData(const Skins& skin);
  void OnChangeModel();
  void OnBuyModel();
  void OnClickUseButton();
  void OnCLickBuyButton();
};
