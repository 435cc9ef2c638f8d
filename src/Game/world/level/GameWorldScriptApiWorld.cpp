// The methods a level script calls on "GameWorld". Kept apart from the rest of
// the script API so that the world's many bindings compile in parallel with it.
//
// Every method is a thin wrapper: it converts the script's arguments and calls
// the world, its parts or the service the request is for (objectives, texts,
// statistics, research, mutations), so the world keeps no member that only
// scripts call. luabind picks the overload by the arguments' Lua types, so a call
// with wrong types or counts raises a Lua error naming the method and its
// candidates instead of reaching the world. Integer parameters go through
// ScriptIntegers, never luabind's own int conversion, which truncates. The
// wrappers that follow the mission's progress (objectives, triggers,
// statistics, research, mutations, build points, the level's flow) are in
// GameWorldScriptApiProgress.cpp.

#include "world/level/GameWorld.h"
#include "engine/ScriptBudget.h"
#include "world/level/GameWorldScriptClasses.h"
#include "world/level/GameWorldScriptProgress.h"

#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/ParamMap.h"
#include "engine/RandomGenerator.h"
#include "map/VectorMap.h"
#include "script/NotificationNames.h"
#include "script/ScriptNumbers.h"
#include "world/contracts/AttackDirector.h"
#include "world/contracts/CapturePoint.h"
#include "world/contracts/DialogueManager.h"
#include "world/contracts/FlashRequest.h"
#include "world/contracts/HumanForces.h"
#include "world/contracts/LastingRequest.h"
#include "world/contracts/SpillRequest.h"
#include "world/core/EHandle.h"
#include "world/core/Entity.h"
#include "world/core/PointerTypes.h"
#include "world/core/WorldServices.h"
#include "world/draw/WorldCamera.h"
#include "world/contracts/DisplayedTextHandle.h"
#include "world/hud/WorldHudLink.h"
#include "world/script/ScriptEntityRequests.h"
#include "world/squad/WorldSquad.h"

#include <luabind/iterator_policy.hpp>
#include <luabind/luabind.hpp>
#include <luabind/object.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace
{
// CreateEntity's value when the script gives none.
constexpr float kDefaultEntityValue = 5.0f;

// Choppers enter from a circle this many half map sizes around the centre.
constexpr float kChopperEntryFactor = 2.5f;

// --- texts and HUD hints ------------------------------------------------------------------------

// Tutorial texts are the dialogue manager's (a service); without it the
// handle comes back unbound.
DisplayedTextHandle ShowTextWithPortrait(CGameWorld& world, const std::string& text,
                                         const std::string& portrait)
{
    IDialogueManager* dialogue = world.GetServices().Find<IDialogueManager>();
    if (!dialogue)
    {
        CLog::GetInstance().Printf("No text reader to show \"%s\"", text.c_str());
        return DisplayedTextHandle();
    }
    return dialogue->ShowText(text, portrait);
}

DisplayedTextHandle ShowText(CGameWorld& world, const std::string& text)
{
    return ShowTextWithPortrait(world, text, std::string());
}

void ClearText(CGameWorld& world)
{
    if (IDialogueManager* dialogue = world.GetServices().Find<IDialogueManager>())
        dialogue->ClearText();
}

void MakeAnnouncement(CGameWorld& world, const std::string& text)
{
    world.GetHudLink().AddAnnouncement(text);
}

// The hints are the HUD link's; scripts reach them on the world.
void SetUIElementText(CGameWorld& world, const std::string& element, const std::string& text)
{
    world.GetHudLink().SetUIElementText(element, text);
}

void SetEventIndicator(CGameWorld& world, const std::string& text)
{
    world.GetHudLink().SetEventIndicator(text);
}

// The longest shake a script may ask for, in steps (the game's own ask for at
// most 100). The shake keeps an offset per step: a script's two billion
// would take gigabytes and minutes in one call.
constexpr int kMaxScriptShakeSteps = 10000;

void ShakeCamera(CGameWorld& world, double strength, double duration, const vect2f& position)
{
    const int steps = ScriptInteger(duration);
    if (steps > kMaxScriptShakeSteps)
    {
        CLog::GetInstance().Printf("ShakeCamera: a shake of %d steps is refused (at most %d)", steps,
                                   kMaxScriptShakeSteps);
        return;
    }
    world.ShakeCamera(script_numbers::Argument<float>::From(strength), steps, position);
}

void MakeEventInfoWave(CGameWorld& world)
{
    world.GetHudLink().MakeEventInfoWave();
}

void SetUIVisibility(CGameWorld& world, const std::string& element, bool visible)
{
    world.GetHudLink().SetUIVisibility(element, visible);
}

void SetUIHighlight(CGameWorld& world, const std::string& element, const std::string& child, bool on)
{
    world.GetHudLink().SetUIHighlight(element, child, on);
}

void SetUIHighlightArrow(CGameWorld& world, const std::string& element, const std::string& child, bool on)
{
    world.GetHudLink().SetUIHighlight(element, child, on);
    world.GetHudLink().SetUIArrowGuide(element, child, on, 0);
}

void CreateTrainingArrowAt(CGameWorld& world, CEntity* entity, const std::string& type)
{
    world.GetHudLink().AddPointerNotice(entity, ParsePointerType(type));
}

void CreateTrainingArrowAtDefault(CGameWorld& world, CEntity* entity)
{
    world.GetHudLink().AddPointerNotice(entity, PNT_TRAINING);
}

void CreateTrainingArrowById(CGameWorld& world, const std::string& id, const std::string& type)
{
    world.GetHudLink().AddPointerNotice(world.GetEntityById(id), ParsePointerType(type));
}

void CreateTrainingArrowByIdDefault(CGameWorld& world, const std::string& id)
{
    world.GetHudLink().AddPointerNotice(world.GetEntityById(id), PNT_TRAINING);
}

void RemoveTrainingArrow(CGameWorld& world, const std::string& id, const std::string& type)
{
    world.GetHudLink().RemovePointerNotice(world.GetEntityById(id), ParsePointerType(type));
}

void RemoveTrainingArrowDefault(CGameWorld& world, const std::string& id)
{
    world.GetHudLink().RemovePointerNotice(world.GetEntityById(id), PNT_TRAINING);
}

// The points are read up to the first nil or false, as Lua's own list
// functions stop at the first hole. An entry that is no vect2f ends the
// script's call with an error that names it, rather than lighting half a path.
CEntity* CreatePathMarkerAlong(CGameWorld& world, const luabind::object& points)
{
    if (luabind::type(points) != LUA_TTABLE)
        return nullptr;
    std::vector<vect2f> goalFirst;
    for (int i = 1;; ++i)
    {
        const luabind::object entry = points[i];
        const int type = luabind::type(entry);
        if (type == LUA_TNIL || (type == LUA_TBOOLEAN && !luabind::object_cast<bool>(entry)))
            break;
        const boost::optional<vect2f> point = luabind::object_cast_nothrow<vect2f>(entry);
        // Thrown, not raised with luaL_error: Lua's error jumps straight past
        // this frame and would leave the list read so far, and the entry's
        // reference into the interpreter, never freed. The binding turns the
        // exception into the script's error once our frames are unwound.
        if (!point)
            throw std::runtime_error("CreatePathMarker: entry " + std::to_string(i) +
                                     " of the points is not a vect2f");
        goalFirst.push_back(*point);
    }
    // The map's path search stores its paths goal first; lights read them so.
    std::reverse(goalFirst.begin(), goalFirst.end());
    return world.GetHudLink().CreatePathLights(goalFirst);
}

CEntity* CreatePathMarkerBetween(CGameWorld& world, const vect2f& from, const vect2f& to)
{
    return world.GetHudLink().CreatePathMarker(from, to);
}

// Nil to the script in a level without effects.
CEntity* CreateAnimationEffect(CGameWorld& world, const vect2f& position, float angleDegrees,
                               const std::string& animation, const std::string& colourName)
{
    IEffectSpawner* effects = world.GetServices().Find<IEffectSpawner>();
    return effects
               ? effects->Flash(FlashRequest::ScriptAnimation(position, angleDegrees, animation, colourName))
               : nullptr;
}

// --- support choppers --------------------------------------------------------------------

// A chopper from the human side entering at 2.5 half map sizes from the
// centre on the direction's side, turned towards the target give or take
// 90 degrees, with the mission when one is given (order below 0: none),
// added to the world. Nil in a level without the human side.
CEntity* EnterChopper(CGameWorld& world, const vect2f& direction, const vect2f& target, int order,
                      const std::string& text)
{
    IHumanForces* forces = world.GetServices().Find<IHumanForces>();
    if (!forces)
    {
        CLog::GetInstance().Printf("SpawnChopper: the level has no human side");
        return nullptr;
    }
    const CVectorMap& map = world.GetVectorMap();
    const vect2f half(map.GetWidth() / 2.0f, map.GetHeight() / 2.0f);
    // The fast normalisation: a zero direction stays zero, and the chopper
    // then starts at the map's centre.
    const vect2f side = vect2f(direction).Normalize();
    const vect2f start = half + side * (kChopperEntryFactor * std::max(half.x, half.y));
    CEntity* chopper =
        order < 0 ? forces->CreateBareChopper(start) : forces->CreateChopper(start, order, target, text);
    if (!chopper)
        return nullptr;
    const vect2f toTarget = target - start;
    float facing = std::atan2(toTarget.y, toTarget.x) * RAD2DEG;
    if (toTarget.y <= 0.0f)
        facing += 360.0f;
    chopper->SetAngle(facing + 90.0f * CRandomGenerator::GetInstance().GetRange(-1.0f, 1.0f));
    world.AddEntity(chopper, false);
    return chopper;
}

CEntity* SpawnChopper(CGameWorld& world, const vect2f& direction, const vect2f& target)
{
    return EnterChopper(world, direction, target, -1, "");
}

CEntity* DoChopperDeliveryFrom(CGameWorld& world, const vect2f& direction, const vect2f& target,
                               const std::string& what)
{
    return EnterChopper(world, direction, target, CO_DELIVERY, what);
}

CEntity* DoChopperDelivery(CGameWorld& world, const vect2f& target, const std::string& what)
{
    const vect2f direction = MakePolar(1.0f, CRandomGenerator::GetInstance().GetRange(0.0f, TWO_PI));
    return EnterChopper(world, direction, target, CO_DELIVERY, what);
}

void CreatePoisonDecal(CGameWorld& world, const vect2f& position, float size)
{
    if (IEffectSpawner* effects = world.GetServices().Find<IEffectSpawner>())
        effects->Spill(SpillRequest::PoisonDecal(position, size));
}

// A script's decal marks ground for good: shown at once and left when the
// entity goes, until something fades it out. Nil without effects or entity.
CEntity* CreateGroundDecal(CGameWorld& world, const std::string& animation, CEntity* entity)
{
    IEffectSpawner* effects = world.GetServices().Find<IEffectSpawner>();
    CEntity* decal =
        effects ? effects->Make(LastingRequest::GroundDecal(animation, entity, true, true)) : nullptr;
    if (decal)
        world.AddEntity(decal, false);
    return decal;
}

// --- creating entities -------------------------------------------------------------------------
// The work is in ScriptEntityRequests.cpp and the folders' script entity
// types; these convert the arguments.

// The budget bounds what one step makes; this bounds what the level holds.
// A level's battles run to a few thousand entities, and every frame walks
// them all: ten thousand already cost a frame its time.
constexpr size_t kMaxEntitiesForScripts = 6000;
constexpr long long kInstructionsPerRefusedEntity = 10000;

// Whether the level has room for count more entities of a script's making;
// logged when it has not.
bool HasRoomForScriptEntities(const CGameWorld& world, const char* call, size_t count = 1)
{
    const size_t held = world.GetEntities().size() + world.GetPendingEntities().size();
    if (held + count <= kMaxEntitiesForScripts)
        return true;
    // A refusal costs the script what a success would: a loop around it ends
    // with the budget's error rather than running its course.
    CScriptBudget::ChargeRunningScript(kInstructionsPerRefusedEntity);
    CLog::GetInstance().Printf("%s: the level holds %zu entities, as many as scripts may make it hold; "
                               "nothing made",
                               call, held);
    return false;
}

CEntity* CreateEntityValued(CGameWorld& world, const std::string& type, const std::string& name,
                            const vect2f& position, float value)
{
    if (!HasRoomForScriptEntities(world, "CreateEntity"))
        return nullptr;
    return CreateScriptEntity(world, type, name, position, value);
}

CEntity* CreateEntityAt(CGameWorld& world, const std::string& type, const std::string& name,
                        const vect2f& position)
{
    if (!HasRoomForScriptEntities(world, "CreateEntity"))
        return nullptr;
    return CreateScriptEntity(world, type, name, position, kDefaultEntityValue);
}

// At the entity of that id, with its radius as the value; nothing without one.
CEntity* CreateEntityAtEntity(CGameWorld& world, const std::string& type, const std::string& name,
                              const std::string& id)
{
    const CEntity* at = world.GetEntityById(id);
    if (!at)
    {
        CLog::GetInstance().Printf("CreateEntity: no entity \"%s\" to make a %s at", id.c_str(),
                                   type.c_str());
        return nullptr;
    }
    const vect2f position = at->GetPos();
    if (!HasRoomForScriptEntities(world, "CreateEntity"))
        return nullptr;
    return CreateScriptEntity(world, type, name, position, at->GetRadius());
}

CEntity* SpawnHive(CGameWorld& world, const vect2f& position)
{
    if (!HasRoomForScriptEntities(world, "SpawnHive"))
        return nullptr;
    return SpawnScriptHive(world, position);
}

CEntity* CreateSpawnerAttack(CGameWorld& world, const vect2f& from, const vect2f& to)
{
    if (!HasRoomForScriptEntities(world, "CreateSpawnerAttack"))
        return nullptr;
    return CreateScriptSpawnerAttack(world, from, to);
}

void AddMarines(CGameWorld& world, const vect2f& position, double count)
{
    int marines = ScriptInteger(count);
    if (marines > kMaxScriptCount)
    {
        CLog::GetInstance().Printf("AddMarines: %d marines are more than a squad; %d placed", marines,
                                   kMaxScriptCount);
        marines = kMaxScriptCount;
    }
    if (marines > 0 && !HasRoomForScriptEntities(world, "AddMarines", static_cast<size_t>(marines)))
        return;
    for (int i = 0; i < marines; ++i)
        if (!ChargeScriptEntity("AddMarines", position))
            return;
    world.GetSquad().AddMarines(position, marines);
}

// Only marines join the squad; nil is ignored.
void AddMarineToSquad(CGameWorld& world, CEntity* marine)
{
    if (!marine)
        return;
    if (!AsMarine(marine))
    {
        CLog::GetInstance().Printf("AddMarineToSquad: %s is no marine", marine->GetId().c_str());
        return;
    }
    world.GetSquad().AddMarineToSquad(marine);
}

// --- finding and changing entities ----------------------------------------------------------------

CEntity* GetEntityById(const CGameWorld& world, const std::string& id)
{
    return world.GetEntityById(id);
}

CEntity* GetEntityByIndex(const CGameWorld& world, double index)
{
    return world.GetEntityByIndex(ScriptInteger(index));
}

// The generic for's step over a copy of the selection taken when the loop
// began (upvalue 1, a table of handles; upvalue 2 the last index given), so
// that a selection changed inside the loop cannot invalidate it.
int NextSelectedHandle(lua_State* L)
{
    const lua_Integer next = lua_tointeger(L, lua_upvalueindex(2)) + 1;
    lua_pushinteger(L, next);
    lua_replace(L, lua_upvalueindex(2));
    lua_rawgeti(L, lua_upvalueindex(1), static_cast<int>(next));
    return 1;
}

luabind::object GetSelectedEntityHandles(const CGameWorld& world, lua_State* L)
{
    luabind::object handles = luabind::newtable(L);
    int index = 1;
    for (const EHandle<>& handle : world.GetSelectedEntityHandles())
        handles[index++] = handle;
    handles.push(L);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, &NextSelectedHandle, 2);
    luabind::object step(luabind::from_stack(L, -1));
    lua_pop(L, 1);
    return step;
}

// Fills result[1], result[2] ... and leaves what lies beyond as it was.
void AreaQuery(CGameWorld& world, const vect2f& centre, float radius, const luabind::object& result)
{
    if (luabind::type(result) != LUA_TTABLE)
        return;
    std::vector<CEntity*> found;
    CollectEntitiesInCircle(world, centre, radius, found);
    for (size_t i = 0; i < found.size(); ++i)
        result[static_cast<int>(i + 1)] = found[i];
}

void SetEntityVisible(CGameWorld& world, const std::string& id, bool visible)
{
    if (CEntity* entity = world.GetEntityById(id))
        entity->SetIsInvisible(!visible);
}

void SetCapPointCapturable(CGameWorld& world, const std::string& id, bool capturable)
{
    if (ICapturePoint* point = AsCapturePoint(world.GetEntityById(id)))
        point->SetCapturable(capturable);
}

void RegisterRaidTarget(CGameWorld& world, CEntity* entity)
{
    if (entity)
        world.RegisterRaidTarget(entity);
}

void RegisterRespawnSource(CGameWorld& world, CEntity* entity)
{
    if (entity)
        world.RegisterRespawnSource(entity);
}

// Nil in a level without the aliens' attack director.
CEntity* GetZombieAttackEntity(CGameWorld& world)
{
    IAttackDirector* director = world.GetServices().Find<IAttackDirector>();
    return director ? director->GetZombieAttackEntity() : nullptr;
}

CEntity* GetZombieAttackSpawnEntity(CGameWorld& world, double minimumLevel, const vect2f& target,
                                    bool liveHive)
{
    IAttackDirector* director = world.GetServices().Find<IAttackDirector>();
    if (!director)
        return nullptr;
    const int level = std::max(0, ScriptInteger(minimumLevel));
    return director->GetZombieAttackSpawnEntity(static_cast<unsigned>(level), target, liveHive);
}

float GetMaxCamScale(const CGameWorld& world)
{
    return world.GetCamera().GetMaxScale();
}

vect2f GetCameraPos(const CGameWorld& world)
{
    return world.GetCamera().GetPos();
}

float GetCameraScale(const CGameWorld& world)
{
    return world.GetCamera().GetScale();
}

// The camera keeps what it is given: a point or number that is not finite
// would lose the view for good.
bool IsFinitePoint(const vect2f& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

void MoveCameraTo(CGameWorld& world, const vect2f& p, float scale, float speed, bool flag)
{
    if (IsFinitePoint(p) && std::isfinite(scale) && std::isfinite(speed))
        world.GetCamera().MoveTo(p, scale, speed, flag);
}

void ResetCamera(CGameWorld& world, const vect2f& p)
{
    if (IsFinitePoint(p))
        world.GetCamera().Reset(p);
}

// --- parameters and rules -----------------------------------------------------------------------

// The state parameter as a decimal number: false when missing, not a number
// or too large to hold.
bool ReadStateNumber(const CGameWorld& world, const std::string& name, double& out)
{
    std::string text = world.GetStateParam(name);
    // Decimal only: the C library would take "0x10" for sixteen; read in
    // decimal it is the 0 before the x.
    size_t digits = text.find_first_not_of(" \t\n\v\f\r");
    if (digits != std::string::npos && (text[digits] == '+' || text[digits] == '-'))
        ++digits;
    if (digits != std::string::npos && digits + 1 < text.size() && text[digits] == '0' &&
        (text[digits + 1] == 'x' || text[digits + 1] == 'X'))
        text.resize(digits + 1);
    const char* start = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    if (end == start || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

int GetParamInt(const CGameWorld& world, const std::string& name)
{
    double value = 0.0;
    if (!ReadStateNumber(world, name, value))
        return 0;
    // Truncation toward zero, kept inside int so a huge number cannot wrap.
    const double limit = static_cast<double>(std::numeric_limits<int>::max());
    if (value >= limit)
        return std::numeric_limits<int>::max();
    if (value <= -limit)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

float GetParamFloat(const CGameWorld& world, const std::string& name)
{
    double value = 0.0;
    return ReadStateNumber(world, name, value) ? static_cast<float>(value) : 0.0f;
}

bool GetParamBool(const CGameWorld& world, const std::string& name)
{
    return world.GetStateParam(name) == "true";
}

std::string StreamText(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// A level's parameters are short words and numbers; the map lives outside
// the script's memory budget, so a script cannot store more than this.
constexpr size_t kMaxLevelParamText = 4096;
constexpr size_t kMaxLevelParams = 1024;

void SetParam(CGameWorld& world, const std::string& name, const luabind::object& value)
{
    CNamedValueMap& params = world.GetLevelParams();
    const bool isString = luabind::type(value) == LUA_TSTRING;
    size_t length = 0;
    if (isString)
    {
        value.push(value.interpreter());
        length = lua_rawlen(value.interpreter(), -1);
        lua_pop(value.interpreter(), 1);
    }
    if (name.size() > kMaxLevelParamText || length > kMaxLevelParamText)
    {
        CLog::GetInstance().Printf(
            "SetParam: a name or value of more than %zu bytes is no level parameter; not set",
            kMaxLevelParamText);
        return;
    }
    if (!params.Has(name) && params.GetValues().size() >= kMaxLevelParams)
    {
        CLog::GetInstance().Printf("SetParam: the level has %zu parameters already; \"%s\" not set",
                                   params.GetValues().size(), name.c_str());
        return;
    }
    std::string text;
    switch (luabind::type(value))
    {
    case LUA_TSTRING:
        text = luabind::object_cast<std::string>(value);
        break;
    case LUA_TNUMBER:
        text = StreamText(static_cast<float>(luabind::object_cast<double>(value)));
        break;
    case LUA_TBOOLEAN:
        text = luabind::object_cast<bool>(value) ? "true" : "false";
        break;
    default:
        break;
    }
    // Numbers read back as the script wrote them in the stream form (six
    // significant digits).
    params.SetString(name, text);
}

// The rules are the parameters' neighbours and as much outside the budget.
void SetRule(CGameWorld& world, const std::string& name, bool on)
{
    CNamedValueMap& rules = world.GetLevelRules();
    if (name.size() > kMaxLevelParamText)
    {
        CLog::GetInstance().Printf("SetRule: a name of more than %zu bytes is no level rule; not set",
                                   kMaxLevelParamText);
        return;
    }
    if (!rules.Has(name) && rules.GetValues().size() >= kMaxLevelParams)
    {
        CLog::GetInstance().Printf("SetRule: the level has %zu rules already; \"%s\" not set",
                                   rules.GetValues().size(), name.c_str());
        return;
    }
    rules.SetString(name, on ? "true" : "false");
}

// Keys and values that are neither strings nor numbers are skipped: the state
// below reads texts, and an array-style key has no name to file it under.
void SendMessageUp(CGameWorld& world, const luabind::object& table)
{
    if (luabind::type(table) != LUA_TTABLE)
        return;
    CParamMap message;
    for (luabind::iterator it(table), end; it != end; ++it)
    {
        if (luabind::type(it.key()) != LUA_TSTRING)
            continue;
        const std::string key = luabind::object_cast<std::string>(it.key());
        const luabind::object value = *it;
        if (luabind::type(value) == LUA_TSTRING)
            message.SetParam(key, luabind::object_cast<std::string>(value));
        else if (luabind::type(value) == LUA_TNUMBER)
            message.SetParam(key, StreamText(luabind::object_cast<double>(value)));
    }
    world.SendMessageUp(message);
}

} // namespace

luabind::scope ScriptClassGameWorld()
{
    using namespace luabind;
    using namespace ScriptProgress;
    return class_<CGameWorld>("CGameWorld")
        // objectives
        .def("AddObjective", &AddObjective5)
        .def("AddObjective", &AddObjective4)
        .def("AddObjective", &AddObjective3)
        .def("AddObjective", &AddObjective2)
        .def("ChangeObjectiveStatus", &ChangeObjectiveStatus)
        .def("ChangeObjectiveText", &ChangeObjectiveText)
        .def("GetObjectiveExists", &GetObjectiveExists)
        // triggers
        .def("LoadTriggerFile", &LoadTriggerFile)
        // texts and messages
        .def("ShowText", &ShowText)
        .def("ShowText", &ShowTextWithPortrait)
        .def("ClearText", &ClearText)
        .def("MakeAnnouncement", &MakeAnnouncement)
        .def("AddNotice", &CGameWorld::AddNotice)
        .def("SetUIElementText", &SetUIElementText)
        .def("SetEventIndicator", &SetEventIndicator)
        .def("MakeEventInfoWave", &MakeEventInfoWave)
        .def("SetUIVisibility", &SetUIVisibility)
        // HUD highlights and pointers
        .def("SetUIHighlight", &SetUIHighlight)
        .def("SetUIHighlightArrow", &SetUIHighlightArrow)
        .def("CreateTrainingArrow", &CreateTrainingArrowAt)
        .def("CreateTrainingArrow", &CreateTrainingArrowAtDefault)
        .def("CreateTrainingArrow", &CreateTrainingArrowById)
        .def("CreateTrainingArrow", &CreateTrainingArrowByIdDefault)
        .def("RemoveTrainingArrow", &RemoveTrainingArrow)
        .def("RemoveTrainingArrow", &RemoveTrainingArrowDefault)
        .def("CreatePathMarker", &CreatePathMarkerBetween)
        .def("CreatePathMarker", &CreatePathMarkerAlong)
        // effects
        .def("CreateAnimationEffect", &CreateAnimationEffect)
        .def("CreatePoisonDecal", &CreatePoisonDecal)
        .def("CreateGroundDecal", &CreateGroundDecal)
        // entities
        .def("CreateEntity", &CreateEntityValued)
        .def("CreateEntity", &CreateEntityAt)
        .def("CreateEntity", &CreateEntityAtEntity)
        .def("SpawnHive", &SpawnHive)
        .def("CreateSpawnerAttack", &CreateSpawnerAttack)
        .def("AddMarines", &AddMarines)
        .def("AddMarineToSquad", &AddMarineToSquad)
        .def("GetStartingTeamSize", &CGameWorld::GetStartingTeamSize)
        .def("GetEntityById", &GetEntityById)
        .def("GetEntityCount", &CGameWorld::GetEntityCount)
        .def("GetEntityByIndex", &GetEntityByIndex)
        .def("GetSelectedEntityHandles", &GetSelectedEntityHandles)
        .def("AreaQuery", &AreaQuery)
        .def("KillEntity", &CGameWorld::KillEntity)
        .def("SetEntityVisible", &SetEntityVisible)
        .def("SetCapPointCapturable", &SetCapPointCapturable)
        .def("RegisterRaidTarget", &RegisterRaidTarget)
        .def("RegisterRespawnSource", &RegisterRespawnSource)
        .def("GetZombieAttackEntity", &GetZombieAttackEntity)
        .def("GetZombieAttackSpawnEntity", &GetZombieAttackSpawnEntity)
        // support choppers
        .def("SpawnChopper", &SpawnChopper)
        .def("DoChopperDelivery", &DoChopperDeliveryFrom)
        .def("DoChopperDelivery", &DoChopperDelivery)
        // camera
        .def("GetCameraPos", &GetCameraPos)
        .def("GetCameraScale", &GetCameraScale)
        .def("GetMaxCamScale", &GetMaxCamScale)
        .def("MoveCameraTo", &MoveCameraTo)
        .def("FocusCameraOn", &FocusCameraOn)
        .def("ResetCamera", &ResetCamera)
        .def("ShakeCamera", &ShakeCamera)
        // parameters and rules
        .def("GetParam", &CGameWorld::GetStateParam)
        .def("GetParamInt", &GetParamInt)
        .def("GetParamFloat", &GetParamFloat)
        .def("GetParamBool", &GetParamBool)
        .def("SetParam", &SetParam)
        .def("SetRule", &SetRule)
        .def("SendMessageUp", &SendMessageUp)
        // statistics
        .def("GetStat", &GetStat)
        .def("ChangeStat", &ChangeStat)
        .def("CreateTracker", &CreateTracker)
        // research and mutations
        .def("ActivateResearch", &ActivateResearch)
        .def("UnlockResearch", &UnlockResearch)
        .def("ActivateMutation", &ActivateMutation)
        .def("DeactivateMutation", &DeactivateMutation)
        .def("ApplyNextMutation", &ApplyNextMutation)
        .def("GetIsMutationActive", &GetIsMutationActive)
        // build points and resources
        .def("GetBuildPoints", &GetBuildPoints)
        .def("ChangeBuildPoints", &ChangeBuildPoints)
        .def("AwardBuildPoints", &AwardBuildPoints)
        .def("GetResources", &GetResources)
        // game flow and events
        .def("GetIsGameOver", &CGameWorld::GetIsGameOver)
        .def("GameOver", &CGameWorld::GameOver)
        .def("ReportInitFailure", &CGameWorld::ReportInitFailure)
        .def("FreezeAmmoRecharge", &FreezeAmmoRecharge)
        .def("SetSpawnRate", &CGameWorld::SetSpawnRate)
        .def("SetSpawnRateScalingOn", &CGameWorld::SetSpawnRateScalingOn)
        .def("RelayEvent", &RelayEvent)
        .def("LoadAdditionalLUAFile", &LoadAdditionalLUAFile);
}
