-- A briefing far longer than the reader's page holds.
GameWorld:ShowText(
    "Listen up, marines. The hives in the eastern canyon woke an hour ago and they are sending " ..
    "everything they have at the relay station. Your first job is to hold the ridge above the " ..
    "landing zone until the chopper comes back with the heavy weapons. Build turrets along the " ..
    "northern wall first, then a medical pod behind them, and keep your build points for the " ..
    "mortar once the relay is yours.\n" ..
    "When the ridge is safe, take the squad down the old mining road. The road is narrow and the " ..
    "walls are thin: spitters will climb them and fire down at you, so keep moving and never stop " ..
    "in the open. Capture the two points by the pumping station; each one you hold slows the " ..
    "spawners in the canyon and gives you more build points.\n" ..
    "Watch the tunnels to the south. Every mutation the hives gain makes the next wave tougher, " ..
    "and the brutes that come through the tunnels will break a single turret in seconds. Place " ..
    "mines at the tunnel mouths and pull back to the turrets when the brutes arrive.\n" ..
    "Finally, destroy the hive boss at the bottom of the canyon. It is guarded by towers that " ..
    "shoot anything they see; take them out from range with the sniper and the mortar before you " ..
    "send the squad in. Good luck, and bring everyone home.",
    "Sergeant")
