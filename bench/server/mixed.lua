-- wrk: twelve kinds of request (endpoint and status) in turn, each with a long target (a key of
-- 600 bytes: keys are logged, most values are not), as a flood that tries to fill the access log.
local pad = string.rep("k", 600) .. "=v"
local base = "/webapps/games/rallybrawl/"
local targets = {
  "/nothing?" .. pad,
  base .. "getstatestandings.php?" .. pad,
  base .. "savewin.php?" .. pad,
  base .. "saveuserinfo.php?" .. pad,
  base .. "updatepushtoken.php?" .. pad,
  base .. "reportappstarted.php?" .. pad,
  "/healthz?" .. pad,
  "/metrics?" .. pad,
  base .. "savewin.php?statename=OHIO&party=democratic&fighttime=1&playerid=DEVICEID:flood&" .. pad,
  base .. "reportappstarted.php?uniqueplayerid=flood",
  base .. "updatepushtoken.php?pushtoken=t&uniqueplayerid=flood",
  base .. "savewin.php?statename=OHIO&party=democratic&fighttime=1&playerid=DEVICEID:flood",
}
local n = 0

request = function()
  n = n + 1
  return wrk.format("GET", targets[(n % #targets) + 1])
end
