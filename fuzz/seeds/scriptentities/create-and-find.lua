local at = vect2f(100, 100)
for _, t in ipairs({ "SpawnPoint", "MarineSpawnPoint", "DummyTarget", "Marker", "InvisibleMarker", "Brutes",
                     "Turret", "MediCrate", "BPCrate", "AmmoCrate", "PropCrate", "PropBuilding", "InfestedMarine",
                     "AIMarine", "Marine", "AISiegeGun", "MimicEgg", "Barrier", "WeaponCrate:WT_MINIGUN",
                     "DefTower", "marine" }) do
    GameWorld:CreateEntity(t, t, at, 3)
    GameWorld:CreateEntity(t, "", at)
    GameWorld:CreateEntity(t, "", t)
end
local found = {}
GameWorld:AreaQuery(at, 10, found)
for i = 0, GameWorld:GetEntityCount() do
    local e = GameWorld:GetEntityByIndex(i)
    if e and e:ToCHuman() then
        e:ToCHuman():SendCommand(ICommandable.CT_MOVE, vect2f(150, 150), nil, true)
    end
end
for h in GameWorld:GetSelectedEntityHandles() do h:GetPtr() end
GameWorld:SpawnHive(vect2f(60, 60))
GameWorld:CreateSpawnerAttack(vect2f(60, 60), vect2f(140, 140))
GameWorld:AddMarines(at, 4)
GameWorld:KillEntity("Marine")
