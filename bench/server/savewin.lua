-- wrk: a stream of valid win reports spread over ten states, both parties, many players.
local states = {"OHIO", "TEXAS", "FLORIDA", "New-Jersey", "CALIFORNIA",
                "NEW-YORK", "GEORGIA", "IOWA", "UTAH", "Rhode-Island"}
local n = 0
local tag = tostring(math.random(1, 1000000))

request = function()
  n = n + 1
  local state = states[(n % #states) + 1]
  local party = (n % 2 == 0) and "democratic" or "republican"
  return wrk.format("GET", "/webapps/games/rallybrawl/savewin.php?statename=" .. state ..
                    "&party=" .. party .. "&fighttime=37.5&playerid=DEVICEID:bench-" .. tag .. "-" .. n)
end
