#pragma once
// One entry of the dance shop (on the "Player/Dance" template): picture, name, price, buy and use buttons
// and the chosen marker. Ownership is read from the saved list once, before the first frame; afterwards
// only this entry's own buy changes it.
#include <cstdint>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/progression/Dance.h"

class DanceData : public eng::Component {
 public:
  // Filled from the catalogue record and the save.
  eng::Sprite _danceSprite;
  int32_t _dancePrice = 0;
  std::string _name;
  bool _isBuy = false;
  // Set by the scene author on the template.
  eng::Handle<eng::Image> _danceImg;
  eng::Handle<eng::Text> _danceMoneyTxt;
  eng::Handle<eng::Text> _nameTxt;
  eng::Handle<eng::GameObject> selectImg;
  eng::Handle<eng::GameObject> BuyButton;
  eng::Handle<eng::GameObject> UseButton;
  eng::Handle<eng::GameObject> CoinItem;
  // Looked up on the entry's own object before its first frame.
  eng::Handle<eng::Animator> anim;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void SetDanceData(const Dance& dance);
  void OnChangeDance();
  void OnBuyDance();
  void OnUseButtonClick();
  void OnBuyButtonClick();
};
