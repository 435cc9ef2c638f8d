#pragma once
// Planted: the map keeps the world that owns it.
class CGameWorld;
class CVectorMap
{
    CGameWorld* m_world = nullptr;
};
