#pragma once
// Tuning shared by every ordinary platform. The scene content registers one instance as a typed resource
// (eng::Resources::Register<GroundModle>) and hands it to each platform's GroundControl.
struct GroundModle {
  float _distance = 0;      // perfect radius, world units: closer than this is a perfect landing
  float _minDistance = 0;   // coin radius: closer than this (but not perfect) pays one coin
  float _downForce = 0;     // absolute world height of the dip (-) and the rise (+) after a landing
  float _hideSelfTime = 0;  // seconds between the player leaving a platform and its return to the pool
};
