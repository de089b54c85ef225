#pragma once
// The short buzz of putting something on in a shop (15 ms at strength 10): through the run manager's
// OnShock where a run manager exists, else from the haptics service directly (the menu has none).
void ShopShock();
