#pragma once
namespace content {
void BuildStartBlack();
void BuildSciFiCity();
}  // namespace content
