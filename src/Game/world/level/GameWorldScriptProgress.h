/*
 * Free functions that carry a level script's calls on objectives, statistics, research, mutations,
 * build points and the camera into the world. Each takes the world as its first parameter, the
 * form in which luabind can bind a free function as a method. Queries take it const; the calls
 * that may change it do not.
 */
#pragma once

#include "engine/Vect2f.h"

#include <string>

class CEntity;
class CGameWorld;

// What a level script's "GameWorld" does for the mission's progress
// (GameWorldScriptApiProgress.cpp), for the class's bindings.
namespace ScriptProgress
{
// The digit counts the arguments after the world, from 5 here down to 2 (id and text). Separate
// names let a binding take each address without the cast an overload would need.
void AddObjective5(CGameWorld& world, const std::string& id, const std::string& text,
                   const std::string& status, const std::string& tracker, float value);
void AddObjective4(CGameWorld& world, const std::string& id, const std::string& text,
                   const std::string& status, const std::string& tracker);
void AddObjective3(CGameWorld& world, const std::string& id, const std::string& text,
                   const std::string& status);
void AddObjective2(CGameWorld& world, const std::string& id, const std::string& text);
void ChangeObjectiveStatus(CGameWorld& world, const std::string& id, const std::string& status);
void ChangeObjectiveText(CGameWorld& world, const std::string& id, const std::string& text);
bool GetObjectiveExists(const CGameWorld& world, const std::string& id);
bool LoadTriggerFile(CGameWorld& world, const std::string& path);
float GetStat(const CGameWorld& world, const std::string& name);
void ChangeStat(CGameWorld& world, const std::string& name, float delta);
void CreateTracker(CGameWorld& world, const std::string& tracker, const std::string& statistic,
                   float threshold);
void ActivateResearch(CGameWorld& world, const std::string& upgrade);
void UnlockResearch(CGameWorld& world, const std::string& upgrade);
void ActivateMutation(CGameWorld& world, const std::string& name, bool flag);
void DeactivateMutation(CGameWorld& world, const std::string& name, bool flag);
void ApplyNextMutation(CGameWorld& world, bool flag);
bool GetIsMutationActive(const CGameWorld& world, const std::string& name);
int GetBuildPoints(const CGameWorld& world);
// A Lua number is normally a double, so a fraction reaches this call intact, while GetBuildPoints
// reports whole points.
void ChangeBuildPoints(CGameWorld& world, double number);
int GetResources(const CGameWorld& world);
void FreezeAmmoRecharge(CGameWorld& world, bool frozen);
void AwardBuildPoints(CGameWorld& world, double number, const vect2f& position);
void RelayEvent(CGameWorld& world, const std::string& typeName, const std::string& text,
                const vect2f& position, const std::string& text2);
void LoadAdditionalLUAFile(CGameWorld& world, const std::string& path);
// Unlike the world reference, this pointer can be null. A file that binds it needs
// ScriptEntityRef.h for the handle-checked conversion.
void FocusCameraOn(CGameWorld& world, CEntity* entity);
} // namespace ScriptProgress
