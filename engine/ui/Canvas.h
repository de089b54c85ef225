#pragma once
// A screen-space overlay laid out in pixels. The canvas object sits at the centre of the screen with a
// uniform scale equal to the scale factor, so an element's world position (its transform's position)
// is its screen position in pixels with the origin at the lower-left corner, and child elements are
// laid out in canvas units (reference pixels). The scale factor follows the window: with
// ScaleWithScreenSize, log2 of the width ratio and of the height ratio to the reference resolution are
// blended by matchWidthOrHeight (0 width, 1 height). Canvases draw in ascending sortingOrder (ties:
// the one created later on top); a canvas under another canvas is laid out and drawn as an ordinary
// element of the outer one.
//
// Layout runs each frame before rendering, on Canvas::ForceUpdateCanvases(), and before any raycast
// that follows a change of a rect value.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace eng {

class Canvas : public Component {
 public:
  // ScaleWithScreenSize blends the width and height ratios by matchWidthOrHeight; FitInside takes the smaller
  // ratio, so the whole reference layout stays on screen at any aspect (a portrait HUD in a wide window).
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, FitInside };

  ScaleMode scaleMode() const { return scaleMode_; }
  void SetScaleMode(ScaleMode m);
  Vector2 referenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(Vector2 r);
  float matchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float m);
  // The scale factor used with ConstantPixelSize.
  void SetConstantScaleFactor(float s);
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  // Screen pixels per canvas unit, from the current screen size.
  float scaleFactor() const;
  // The canvas area in its own units, relative to its centre: (-w/2, -h/2, w, h) with w = width / scale.
  Rect rect() const;
  // False for a canvas nested under another canvas.
  bool isRootCanvas() const;
  // Position in the draw order among root canvases (creation order); ties of sortingOrder use it.
  long creationIndex() const { return creationIndex_; }

  // Lays out every canvas now.
  static void ForceUpdateCanvases();
  // Set by any change of a rect value or of a canvas setting; cleared by a layout pass.
  static void MarkLayoutDirty() { dirty_ = true; }
  static bool LayoutDirty();
  // Root canvases whose object is active, bottom of the draw order first (enabled or not).
  static void GetRootCanvases(std::vector<Canvas*>& out);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Places the canvas object at the screen centre with the scale factor (layout pass).
  void ApplyScreenPlacement();

 private:
  ScaleMode scaleMode_ = ScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution_{540, 960};
  float match_ = 0;
  float constantScale_ = 1;
  int sortingOrder_ = 0;
  long creationIndex_ = 0;
  bool registered_ = false;

  static inline bool dirty_ = true;
  static inline int lastScreenW_ = -1, lastScreenH_ = -1;
};

}  // namespace eng
