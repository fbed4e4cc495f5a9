"""The five levels of the story (docs/STORY.md), as scene content of
"Gameplay": one Activity per level index 0 to 4 under "Levels", each with its
start, cash, hints, start/complete/fail hooks and its rides; the twelve
passengers, their conversations, focus shots, timed deliveries and the
moments Kiran gets out and walks.

tools/make_gameplay_scenes.py builds the HUD, the managers and the story kit
(cutscenes, the rickshaw's riders) and calls build() with them; this module
holds only what the levels are. Where a place is comes from PLACES."""

import math

from scene_writer import comp, material

# ---------------------------------------------------------------- places
#
# Where a rickshaw stops for each landmark: the middle of the kerb-side lane
# in front of it (traffic behind waits for a rickshaw in its lane, but
# clips one pulled half onto the kerb), and the heading along that lane
# (degrees about Y, 0 = +Z). A passenger waits on the kerb to its left.

PLACES = {
    "AirportRoad": ((-2.5, 0, -12), 0),       # where the airport road comes into town, at the south end
    "School": ((2.5, 0, 20), 180),
    "BusStand": ((-2.5, 0, 44), 0),
    "TeaHouse": ((2.5, 0, 60), 180),
    "OfficeBlock": ((2.5, 0, 100), 180),
    "Market": ((-2.5, 0, 112), 0),
    "RailwayStation": ((-2.5, 0, 130), 0),
    "Temple": ((40, 0, 82.5), 90),
    "Cinema": ((52, 0, 82.5), 90),
    "Colony": ((-20, 0, 77.5), 270),
    "Park": ((-38, 0, 77.5), 270),
    "Hospital": ((-52, 0, 77.5), 270),
}

# The roads of the town the places are on, for how long a drive between two
# of them is: the main road along x = 0 and the cross road along z = 80,
# meeting at the junction.
JUNCTION = (0, 80)

# Landmarks as passengers and hints name them.
CALLED = {
    "BusStand": "the bus stand", "Market": "the market", "School": "the school", "Temple": "the temple",
    "Park": "Gandhi Park", "TeaHouse": "the tea house", "Colony": "Shanti Nagar", "Hospital": "the hospital",
    "RailwayStation": "the railway station", "Cinema": "the Rajmahal cinema", "OfficeBlock": "the Tech Park",
    "AirportRoad": "the airport road",
}

# ---------------------------------------------------------------- the story
#
# Per ride: who (the passenger switch index k, their name on the card and in
# the dialogue box, their model, their face), from where to where, what the
# phone offer says, the lines they speak at the kerb (with the action each
# line plays) and Kiran's answer, and what the ride asks: a timer (from the
# end of the pick-up, set by the pace the fare needs over the drive), a focus shot at the drop-off, or a walk.

KIRAN = "Kiran"


def drive_length(a, b):
    """Metres along the roads from one place to another: along their road, or
    by way of the junction, with a turn-round where the rickshaw starts
    heading away."""
    (ax, _, az), ayaw = PLACES[a]
    (bx, _, bz), _ = PLACES[b]
    jx, jz = JUNCTION
    on_main = lambda x: abs(x - jx) < 6  # noqa: E731
    if on_main(ax) == on_main(bx):
        ahead = (bz - az) if on_main(ax) else (bx - ax)
        heading = math.cos(math.radians(ayaw)) if on_main(ax) else math.sin(math.radians(ayaw))
        return abs(ahead) + (0 if ahead * heading >= 0 else 30)
    to_junction = (jz - az) if on_main(ax) else (jx - ax)
    heading = math.cos(math.radians(ayaw)) if on_main(ax) else math.sin(math.radians(ayaw))
    return abs(ax - jx) + abs(az - jz) + abs(bx - jx) + abs(bz - jz) + (0 if to_junction * heading >= 0 else 30)


def timer_for(frm, to, pace):
    """Seconds on the clock: the drive at `pace` km/h, and a little for pulling out, in fives."""
    return int(math.ceil((drive_length(frm, to) / (pace / 3.6) + 15) / 5.0) * 5)


def ride(k, key, name, model, frm, to, offer, lines, reply=None, pace=None, shot=None, walk=None,
         paid=None, action=False):
    """`pace`: a timed fare, its clock set for this average speed (km/h) over the drive."""
    return dict(k=k, key=key, name=name, model=model, frm=frm, to=to, offer=offer, lines=lines, reply=reply,
                timer=timer_for(frm, to, pace) if pace else None, shot=shot, walk=walk, paid=paid, action=action)


LEVELS = [
    dict(index=0, name="Level1", traffic=0.7, day="Monday", cash=150, start=((0, 0.3, 0), 0), tutorial=True,
         # A neighbour's car up on the pavement by the first block, where no route passes.
         parked=[(-5.2, 0.95, 22)],
         intro="Monday: your first day alone in Bapu's auto",
         rides=[
             ride(0, "Kamla", "Kamla Dadi", "passenger_grandmother", "BusStand", "Market",
                  "Silk for a wedding sari",
                  [("Are you Bapu's Kiran? I would know this auto anywhere.", "Wave"),
                   ("Take me to the market. Pooja gets married on Saturday and I have no silk yet!", "Talk"),
                   ("And go gently over the speed breakers. My knees are older than this road.", "Talk")],
                  reply="Sit comfortably, Dadi. The market, nice and slow.", action=True,
                  paid="Kamla Dadi paid and blessed the auto. Check your phone"),
             ride(1, "Selvam", "Selvam", "passenger_vendor", "Market", "Temple",
                  "Marigolds for the aarti",
                  [("Vanakkam! The temple, before the aarti bell rings.", "Wave"),
                   ("Two hundred marigold garlands for a wedding on Saturday. Two hundred!", "Talk"),
                   ("Mind my basket. If the flowers fall, so does my name.", "Talk")],
                  shot="temple", action=True),
         ]),
    dict(index=1, name="Level2", traffic=0.85, day="Tuesday", cash=200, start=((25, 0.3, 77.5), 270),
         intro="Tuesday: the school run. Crashes cost 10 coins",
         rides=[
             ride(2, "Riya", "Riya", "passenger_schoolgirl", "Colony", "School",
                  "Late for a maths exam",
                  [("Kiran! The school, fast! The maths exam starts at nine.", "Wave"),
                   ("Didi is getting married and everybody forgot to wake me.", "Talk"),
                   ("If I fail, Ma says no dancing at the sangeet.", "Talk")],
                  pace=10, paid="Riya ran in as the bell rang. Check your phone"),
             ride(3, "Masterji", "Masterji", "passenger_elderly_man", "School", "Park",
                  "A morning on the park bench",
                  [("Slowly, slowly. I taught in that school for thirty-eight years. It can wait for me now.",
                    "Talk"),
                   ("Gandhi Park, please. My friends keep my place on the bench.", "Talk")],
                  reply="Of course, Masterji. Bapu always said you were his best fare.", action=True,
                  walk=dict(what="spectacles", hint="Masterji left his spectacles on the seat. Take them to him",
                            lines=[("My spectacles! Your father would have done the same.", "Talk"),
                                   ("He drove Pooja's mother to her wedding, thirty years ago, in that very auto.",
                                    "Talk"),
                                   ("Now Pooja marries Vikram. I taught them both. Life turns like a wheel, Kiran.",
                                    "Talk")])),
         ]),
    dict(index=2, name="Level3", traffic=1.0, day="Wednesday", cash=250, start=((-2.5, 0.3, 60), 0), low_fuel=True,
         intro="Wednesday: the tank is low. Ramu at the pump fills it for 100 coins",
         rides=[
             ride(4, "Tom", "Tom", "passenger_tourist", "RailwayStation", "Temple",
                  "A guest off the night train",
                  [("Hello! Namaste! Is that right? Namaste?", "Wave"),
                   ("I'm Tom, Vikram's friend from Bristol. The night train was... an experience.", "Talk"),
                   ("Can we see the big temple? The one with the tall spire?", "Talk")],
                  reply="Namaste, Tom. Hold on to your hat.", shot="temple", action=True,
                  paid="Tom took forty photos of the auto. Check your phone"),
             ride(5, "Arjun", "Arjun", "passenger_student", "TeaHouse", "Cinema",
                  "Late for the evening shift",
                  [("Kiran! The Rajmahal, quick. My shift at the ticket window started ten minutes ago.", "Wave"),
                   ("Vikram bhaiya says I must dance at his sangeet. I have two left feet.", "Talk")],
                  pace=11),
         ]),
    dict(index=3, name="Level4", traffic=1.5, day="Thursday", cash=300, start=((-2.5, 0.3, 10), 0),
         intro="Thursday: rush hour on the main roads",
         rides=[
             ride(6, "Harjeet", "Harjeet", "passenger_musician", "BusStand", "RailwayStation",
                  "Drums for the wedding band",
                  [("Sat Sri Akal! Eight hours on that bus, and not one scratch on my guitar.", "Wave"),
                   ("The station, please. The parcel office has our dhol drums for the wedding band.", "Talk")],
                  action=True, paid="Harjeet has his drums. The band is complete. Check your phone"),
             ride(7, "Sunita", "Sunita", "passenger_pregnant_woman", "OfficeBlock", "Hospital",
                  "The baby is coming",
                  [("Kiran, please, the hospital. The baby is coming. Now!", "Talk"),
                   ("Three weeks early! Vikram will have to finish his own report.", "Talk")],
                  pace=12, paid="A baby girl, born at a quarter past four. Check your phone"),
             ride(8, "Fatima", "Dr. Fatima", "passenger_doctor", "Hospital", "Market",
                  "Henna for the mehendi",
                  [("You brought Sunita in? Mother and daughter are both well, thanks to you.", "Talk"),
                   ("Now the market, please. I promised Pooja the henna cones for tonight's mehendi.", "Talk"),
                   ("Twelve hours on my feet, and now I have to dance.", "Talk")],
                  action=True),
         ]),
    dict(index=4, name="Level5", traffic=1.3, day="Saturday", cash=400, start=((-2.5, 0.3, 90), 0),
         intro="Saturday: the wedding day",
         rides=[
             ride(9, "Golu", "Golu", "passenger_child", "Market", "Colony",
                  "A little boy, lost",
                  [("I'm not lost. Ma is lost.", "Talk"),
                   ("We live in Shanti Nagar. There's a big tent in front of our house. Pooja Didi is getting "
                    "married!", "Wave")],
                  reply="Then let's find your Ma, Golu.", action=True,
                  walk=dict(what="Golu's mother", hint="Golu's mother is at the gate. Go and tell her he is safe",
                            lines=[("Golu! We looked everywhere for you!", "Talk"),
                                   ("Thank you, Kiran. Pooja wants Bapu's auto tonight. Will you drive her?",
                                    "Talk")])),
             ride(10, "Pooja", "Pooja", "passenger_bride", "Colony", "Temple",
                  "The bride, to the temple",
                  [("So you are Bapu's Kiran. My mother went to her wedding in this auto.", "Talk"),
                   ("Everyone wanted a car with flowers. I wanted this.", "Talk"),
                   ("To the temple, please. And there is a plate for you at the feast.", "Wave")],
                  shot="temple", action=True, paid="Pooja is at the temple. Vikram is not! Check your phone"),
             ride(11, "Vikram", "Vikram", "passenger_office_worker", "AirportRoad", "Temple",
                  "The groom, and his flight was late",
                  [("The temple! The auspicious hour is at 7:40 and my flight landed at seven!", "Talk"),
                   ("Pooja will forgive me. Her grandmother will not.", "Talk")],
                  pace=13, shot="temple"),
         ]),
]

CAST = [(r["key"], r["model"]) for lvl in LEVELS for r in lvl["rides"]]
assert [r["k"] for lvl in LEVELS for r in lvl["rides"]] == list(range(12)), "passengers in switch order"

# The twelve passenger switches of the level hooks, in passenger order.
SWITCHES = ["PassngerLvl1_1", "PassengerLvl1_2", "passengerLvl2_1", "passengerLvl2_2", "passengerLvl3_1",
            "passengerLvl3_2", "passengerLvl4_1", "passengerLvl4_2", "passengerLvl4_3", "passengerLvl5_1",
            "passengerLvl5_2", "passengerLvl5_3"]

# Heights of the passengers' models (docs/ART.md): the close-ups frame their faces.
HEIGHTS = {"passenger_grandmother": 1.5, "passenger_vendor": 1.65, "passenger_schoolgirl": 1.36,
           "passenger_elderly_man": 1.66, "passenger_tourist": 1.85, "passenger_student": 1.76,
           "passenger_musician": 1.74, "passenger_pregnant_woman": 1.6, "passenger_doctor": 1.62,
           "passenger_child": 1.12, "passenger_bride": 1.58, "passenger_office_worker": 1.7}


def portrait(key):
    return {"asset": "ui/portrait_%s.png" % key.lower()}


# ---------------------------------------------------------------- geometry

def stage_of(place):
    """The stage config the story kit places cutscenes with."""
    (x, y, z), yaw = PLACES[place]
    return {"at": [x, 1, z], "stage": [x, 0, z], "yaw": yaw}


def local(yaw, x, z):
    """A stage-space offset in the world (yaw turns +Z toward +X)."""
    a = math.radians(yaw)
    return x * math.cos(a) + z * math.sin(a), -x * math.sin(a) + z * math.cos(a)


def aim(frm, to):
    dx, dy, dz = (to[i] - frm[i] for i in range(3))
    return [round(-math.degrees(math.atan2(dy, math.hypot(dx, dz))), 2), round(math.degrees(math.atan2(dx, dz)), 2), 0]


def distance(a, b):
    (ax, _, az), _ = PLACES[a]
    (bx, _, bz), _ = PLACES[b]
    return math.hypot(ax - bx, az - bz)


# ---------------------------------------------------------------- building

class Levels:
    def __init__(self, s, story, ui):
        self.s, self.story, self.ui = s, story, ui

    def call(self, path, method, arg=None, component=None):
        return self.s.call(path, method, arg, component)

    def im(self, method, arg=None):
        return self.s.call("Instancemanager", method, arg, "Instancemanager")

    def hint(self, text):
        return self.s.call(self.ui["hud"], "Hinttext", text, "UIManager")

    def volume(self, name, parent, pos, size=(6, 4, 8), enter=(), exit_=(), active=True, extra=()):
        return self.s.obj(name, parent, active=active, layer="Trigger", position=list(pos), components=[
            comp("BoxCollider", isTrigger=True, size=list(size)),
            comp("TriggerEvents", OnTriggerEnterEvent=list(enter), OnTriggerExitEvent=list(exit_))] + list(extra))

    def delayed(self, name, parent, events):
        return self.s.obj(name, parent, components=[comp("DelayTriggerEvent", Events=list(events))])

    @staticmethod
    def on_stage(cfg, x, y, z):
        ox, oz = local(cfg["yaw"], x, z)
        return [round(cfg["stage"][0] + ox, 2), y, round(cfg["stage"][2] + oz, 2)]

    # ------------------------------------------------------------ Kiran's voice
    def kiran(self):
        """Kiran's answers come from the driver's seat, framed from the open side of the cab."""
        s = self.s
        s.obj("Kiran", "Rikshaw", position=[0, 1.45, 0.25], components=[comp("HumanoidBehavior", CharacterName=KIRAN)])
        at, face = [-1.7, 1.6, 0.9], [0, 1.45, 0.25]
        s.obj("KiranCloseUp", "Rikshaw", active=False, position=at, rotation=aim(at, face),
              components=[comp("VirtualCamera", priority=0, fieldOfView=30)])

    def conversation(self, host, speaker, lines, then, close_up, player=False):
        """A DialogueTrigger on `host`: the speaker's lines in close-up, then `then`."""
        s = self.s
        s.comp(host, "DialogueTrigger", dialogues={
            "Human": s.ref(speaker),
            "AtEndDefaultState": not player,
            "dialogue": [{"sentences": t, "Actions": s.ref(speaker + "/Actions/" + a)} if a else {"sentences": t}
                         for t, a in lines],
            "DialogueEndEvent": list(then),
            "Focus": s.ref(close_up),
            "FiledOfview": 30 if player else 24,
            "BlendModeStart": {"style": "EaseInOut", "time": 1},
            "BlendModeEnd": {"style": "Cut"}})

    def close_up(self, stage, model):
        """A camera on the stage, on the waiting passenger's face."""
        wait = self.story.WAIT
        face = [wait[0], round(HEIGHTS[model] * 0.88, 2), wait[2]]
        # Just ahead of the stopped rickshaw's nose (it stops at the volume's
        # near edge), on the driver's line: they look at Kiran as they talk.
        at = [0.6, round(face[1] + 0.2, 2), -2.6]
        return self.s.obj("CloseUp", stage, position=at, rotation=aim(at, face),
                          components=[comp("VirtualCamera", priority=0, fieldOfView=40)])

    # ------------------------------------------------------------ one level
    def level(self, L):
        s, ui = self.s, self.ui
        # Busier days have more of the town's cars on the road.
        lvl = s.obj(L["name"], "Levels", components=[comp("LevelTraffic", density=L["traffic"])])
        (pos, yaw) = L["start"]
        start = s.obj("StartPoint", lvl, position=list(pos), rotation=[0, yaw, 0] if yaw else None)
        s.obj("Passengers", lvl)
        for n, (x, y, z) in enumerate(L.get("parked", ())):
            s.obj("ParkedCar" + ("" if n == 0 else str(n + 1)), lvl, tag="Car", layer="Traffic", position=[x, y, z],
                  components=[comp("BoxCollider", size=[1.8, 1.6, 4]),
                              comp("MeshRenderer", mesh="Box", material=material((0.2, 0.4, 0.9, 1)))])
        rides = s.obj("Rides", lvl, components=[comp("RideTask")])
        tasks = []
        n = len(L["rides"])
        for i, r in enumerate(L["rides"]):
            tasks.append(self.ride(L, lvl, rides, i, r, last=i == n - 1))
        s.set_fields(rides, "RideTask", task=[s.ref(t) for t in tasks], ClientDetailpanel=s.ref(ui["client"]),
                     ClientDetailTxt=s.ref(ui["client_detail"]), ClientName=s.ref(ui["client_name"]),
                     ClientImg=s.ref(ui["client_img"]), TimePenality=s.ref(ui["time_pen"]),
                     Crashpenality=s.ref(ui["crash_pen"]))

        if L.get("tutorial"):
            on_init = self.tutorial(lvl)
        else:
            # A driver who reached this day has done the controls tutorial: the
            # gauge and the coins show, the tank drains, and the phone hint brings the phone.
            on_init = [self.call(ui["fuel"], "SetActive", True), self.call(ui["coins"], "SetActive", True),
                       self.call(ui["hud"], "FuelConsume", True, "FuelManager")]
            if L.get("low_fuel"):
                on_init.append(self.call(ui["hud"], "FuelsliderValue_LowAssign", component="FuelManager"))
            on_init += [self.hint(L["intro"]), self.call(ui["uber"], "SetActive", True)]
        s.comp(lvl, "Activity", PlayerInitPosition=s.ref(start), Cash=L["cash"], OnInitDelayTimer=1.0,
               Rides=s.ref(rides), OnInit=on_init,
               OnComplete=[s.call("ActivityManager", "NexActivityUnlock", component="ActivityManager"),
                           self.call(ui["client"], "SetActive", False)],
               OnFailed=[self.call(ui["client"], "SetActive", False), self.call("Timer", "Timestop", component="Timer")])
        return lvl

    def tutorial(self, lvl):
        """The controls tutorial along the first street: each volume shows one more button."""
        s, ui = self.s, self.ui
        th = s.obj("Tutorial", lvl, components=[comp("TutorialHandler")])
        trig = s.obj("TutorialTriggers", lvl, active=False)
        steps = [("Reverse", 20), ("Brake", 35), ("left", 50), ("Right", 65), ("horn", 80)]
        for i, (step, z) in enumerate(steps):
            p = trig + "/Step" + str(i + 1)
            self.volume("Step" + str(i + 1), trig, [0, 1, z], size=(8, 4, 4),
                        enter=[self.call(th, step, component="TutorialHandler"), self.call(p, "SetActive", False)])
        end = trig + "/End"
        self.volume("End", trig, [0, 1, 95], size=(8, 4, 4),
                    enter=[self.call(th, "TutorialPref", component="TutorialHandler"),
                           self.call(ui["hud"], "AfterTutorialtriggerOncontrols", component="DummyControls"),
                           self.hint("Wait for a ride request on your phone"),
                           self.call(ui["phone_btn"], "SetActive", True),
                           self.call(end, "SetActive", False)])
        s.set_fields(th, "TutorialHandler", TutorialTriggers=s.ref(trig), fuelslider=s.ref(ui["fuel"]),
                     st_ubertutorial=s.ref(ui["uber"]))
        return [self.call(th, "OnDummyControls", component="TutorialHandler"),
                self.call(ui["coins"], "SetActive", True)]

    # ------------------------------------------------------------ one ride
    def ride(self, L, lvl, rides, i, r, last):
        s, ui, story = self.s, self.ui, self.story
        path = s.obj("Ride%d" % (i + 1), rides, active=False, components=[
            comp("RideData", Detailstring="%s: %s to %s" % (r["offer"], CALLED[r["frm"]], CALLED[r["to"]]),
                 Namestring=r["name"],
                 timepenalitystring=("%d seconds" % r["timer"]) if r["timer"] else "No time limit",
                 CrashpenaltyString="-10 coins per crash", ClientImgsprite=portrait(r["key"])),
            comp("EventTriggers")])
        s.set_fields(path, "EventTriggers", OnEnableEvent=[
            self.call(ui["client"], "SetActive", True),
            self.hint("Pick up %s at %s" % (r["name"], CALLED[r["frm"]])),
            self.im(SWITCHES[r["k"]], True)])

        # The passenger waits on the kerb where the rickshaw stops for them.
        frm, to = stage_of(r["frm"]), stage_of(r["to"])
        person = story.passenger(r["key"], lvl + "/Passengers", frm, r["model"], r["name"])

        pick = path + "/Pickup"
        drop = path + "/Dropoff"
        after_pick = self.delayed("AfterPickup", path, [
            self.hint("Take %s to %s%s" % (r["name"], CALLED[r["to"]],
                                           " in %d seconds!" % r["timer"] if r["timer"] else ""))] +
            ([self.call("Timer", "TimeStart", float(r["timer"]), "Timer")] if r["timer"] else []))
        board = story.pickup_calls(pick) + [
            self.call(after_pick, "TriggerEvent", story.PICKUP_SECONDS, "DelayTriggerEvent"),
            self.call(drop, "SetActive", True), self.call(pick, "SetActive", False)]
        self.volume("Pickup", path, frm["at"], extra=[comp("Indexset", index=r["k"]), comp("PathTarget")],
                    enter=[self.im("TukTukOnPause", False), self.im("CrashDetectionTrue", False),
                           self.call(pick, "TriggerDialogue", component="DialogueTrigger")])
        stage = story.stage(pick, frm)
        cam = self.close_up(stage, r["model"])
        if r["reply"]:
            answer = s.obj("Reply", pick)
            self.conversation(answer, "Rikshaw/Kiran", [(r["reply"], None)], board, "Rikshaw/KiranCloseUp",
                              player=True)
            self.conversation(pick, person, r["lines"], [self.call(answer, "TriggerDialogue", component="DialogueTrigger")],
                              cam)
        else:
            self.conversation(pick, person, r["lines"], board, cam)

        # After the drop-off: the next offer on the phone, or the end of the day.
        paid = r["paid"] or "%s paid. Check your phone for the next ride" % r["name"]
        nxt = ([self.call(lvl, "ActivityComplete", 1.5, "Activity")] if last else
               [self.hint(paid), self.call(ui["phone_btn"], "SetActive", True)])
        then = nxt
        if r["walk"]:
            then = self.walk(path, to, r, nxt)
        if r["shot"]:
            then = [self.call(self.focus(path, to, r["shot"], then), "Focus", component="CameraFocus")]
        after_drop = self.delayed("AfterDropoff", path, then)

        leave = [self.call(ui["client"], "SetActive", False), self.im("TukTukOnPause", False)]
        if r["timer"]:
            leave.insert(0, self.call("Timer", "Timestop", component="Timer"))
        leave += story.dropoff_calls(drop) + [
            self.call("MobileController", "addRating", component="MobileController"),
            self.call(after_drop, "TriggerEvent", story.DROPOFF_SECONDS + 0.3, "DelayTriggerEvent"),
            self.call(drop, "SetActive", False)]
        if r["action"]:
            # The action button lets the passenger out once the rickshaw has stopped there.
            self.volume("Dropoff", path, to["at"], size=(6, 4, 8), active=False,
                        extra=[comp("Indexset", index=r["k"]), comp("PathTarget")],
                        enter=[self.call(drop, "AssignEvents", component="ButtonEventsAssign")])
            s.comp(drop, "ButtonEventsAssign", OnButtonClick=leave)
        else:
            # A timed ride ends the moment the rickshaw arrives.
            self.volume("Dropoff", path, to["at"], size=(6, 4, 8), active=False,
                        extra=[comp("Indexset", index=r["k"]), comp("PathTarget")], enter=leave)
        story.stage(drop, to)
        return path

    def focus(self, ride_path, to, what, then):
        """A few seconds on the landmark over the rickshaw's shoulder, once the passenger has gone."""
        s = self.s
        # Beside the drop-off, which is gone by then: placed in the world from the stage.
        shot = s.obj("Shot", ride_path)
        at = self.on_stage(to, -3.5, 2.2, -7.0)
        target = self.on_stage(to, -9.0, 9.0, 6.0)  # up the spire, across the pavement
        s.obj("Camera", shot, active=False, position=at, rotation=aim(at, target),
              components=[comp("VirtualCamera", priority=0, fieldOfView=50)])
        s.comp(shot, "CameraFocus", FocusTimer=2.5, VirtualCameraFocus=s.ref(shot + "/Camera"),
               BlendModeStart={"style": "EaseInOut", "time": 1.5}, BlendModeEnd={"style": "EaseInOut", "time": 1},
               On_VirtualCameraFocus_Start=[self.im("TukTukOnPause", False)],
               On_VirtualCameraFocus_End=[self.im("TukTukOnPause", True)] + list(then))
        return shot

    def walk(self, ride_path, to, r, then):
        """Kiran gets out and walks to someone on the pavement; their lines, then back to the auto."""
        s, story = self.s, self.story
        w = r["walk"]
        base = s.obj("Walk", ride_path)
        yaw = to["yaw"]
        x, z = to["stage"][0], to["stage"][2]
        # Across the pavement from where the rickshaw stopped, a few steps ahead.
        ox, oz = local(yaw, -3.6, 5.0)
        spot = [round(x + ox, 2), 0.15, round(z + oz, 2)]
        bx, bz = local(yaw, -1.6, 0.0)
        back = [round(x + bx, 2), 1, round(z + bz, 2)]
        listener = s.obj("Listener", base, active=False, position=spot, rotation=[0, (yaw + 90) % 360, 0],
                         components=[comp("MeshRenderer", model={"asset": "models/%s.glb" % (
                             r["model"] if r["key"] != "Golu" else "pedestrian_woman_a")}),
                                     comp("Animator", controller={"asset": "characters/person.animator.json"}),
                                     comp("HumanoidBehavior", CharacterName=r["name"] if r["key"] != "Golu" else
                                          "Golu's mother",
                                          DefaultAction=s.ref(base + "/Listener/Actions/Idle"))])
        s.obj("Actions", listener)
        for act in ("Idle", "Talk", "Wave"):
            s.obj(act, listener + "/Actions", components=[comp("ActionTrigger", ActionToPerform=act,
                                                                Behavior=s.ref(listener))])
        cam_at = [round(spot[0] + local(yaw, -2.4, 2.0)[0], 2), 1.75, round(spot[2] + local(yaw, -2.4, 2.0)[1], 2)]
        face = [spot[0], 1.5, spot[2]]
        cam = s.obj("CloseUp", base, active=False, position=cam_at, rotation=aim(cam_at, face),
                    components=[comp("VirtualCamera", priority=0, fieldOfView=35)])
        there = base + "/There"
        home = base + "/Back"
        self.volume("There", base, [spot[0], 1, spot[2]], size=(3, 3, 3), active=False,
                    extra=[comp("PathTarget")],
                    enter=[self.call(there, "TriggerDialogue", component="DialogueTrigger"),
                           self.call(there, "SetActive", False)])
        self.conversation(there, listener, w["lines"],
                          [self.hint("Walk back to your auto"), self.call(home, "SetActive", True)], cam)
        self.volume("Back", base, back, size=(3, 3, 3), active=False, extra=[comp("PathTarget")],
                    enter=[self.call(home, "SetActive", False),
                           self.call("PlayerSelect", "onCar", component="PlayerSelect"),
                           self.call("Story/ParkedRikshaw", "SetActive", False)] + list(then))
        return [self.call(listener, "SetActive", True), self.hint(w["hint"]),
                self.call("Story/ParkedRikshaw", "AlignTransform", s.ref("Rikshaw"), "Align"),
                self.call("Story/ParkedRikshaw", "SetActive", True),
                self.call("Player", "AlignTransform", s.ref("Rikshaw/DriverOut"), "Align"),
                self.call("PlayerSelect", "onCharacter", component="PlayerSelect"),
                self.call(there, "SetActive", True)]


def build(s, story, ui):
    """Adds Levels/Level1..Level5 to the gameplay scene; returns the ActivityManager's entries."""
    s.obj("Levels")
    b = Levels(s, story, ui)
    b.kiran()
    entries = []
    for L in LEVELS:
        entries.append({"LevelIndex": L["index"], "m_Activity": s.ref(b.level(L))})
    return entries
