/*
 * Builds the run's character before the first frame: the worn model comes from the pool, goes
 * under this object, and gets its tag, ragdoll control and batching. The aim line is attached last
 * because it needs the model as parent; without a model, neither is set up.
 */
#include "game/progression/CreatePlayer.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/DynamicBatch.h"
#include "game/core/Catalogue.h"
#include "game/core/ObjectPool.h"
#include "game/core/TagPath.h"
#include "game/core/TemplatePath.h"
#include "game/gameplay/RagdollController.h"

void CreatePlayer::Start() {
  const std::string path = Catalogue::WornModelPath();
  eng::GameObject* model = ObjectPool::Instance()->GetObject(path);
  if (!model) {
    eng::Log::Error("CreatePlayer: no model template at \"{}\"; the run has no character model", path);
    return;
  }
  eng::Transform& m = model->transform();
  m.SetParent(&transform(), false);
  m.SetAsFirstSibling();
  m.SetLocalPosition(eng::vec3::zero);
  m.SetLocalRotation(eng::IdentityRotation());
  m.SetLocalScale(eng::vec3::one);
  // WinGroundDate ignores objects that lack this tag, so touches by an untagged model would not
  // report the win.
  model->SetTag(std::string(TagPath::Player));
  model->AddComponent<RagdollController>();
  // Its many pieces, posed by the animation or thrown about as a ragdoll, are drawn in a few batches.
  if (!model->GetComponent<eng::DynamicBatch>()) model->AddComponent<eng::DynamicBatch>();

  // Parented to the model, the aim line moves with it.
  if (eng::GameObject* aim = ObjectPool::Instance()->GetObject(TemplatePath::DrawLine))
    aim->transform().SetParent(&m, false);
}
