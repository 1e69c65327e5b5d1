# The road of a Lane Rush run as a Godot 3 scene, for side-by-side measurement: the same
# tuning and spawn grids (read from the game's data/ folder), the same speed law on 50 Hz
# physics steps, frames at 60 Hz (run it with --fixed-fps 60), pools of the same sizes, Bullet
# bodies of the same shapes (a kinematic car with a trigger box, kinematic traffic, dynamic
# cones, trigger pickups, static road segments and ground) and the runs ending at the times the
# game's autopilot crashed, each restarted after the same pause by building the run anew.
#
# Options after "--": --data=DIR (the game's data folder), --seconds=S (game time, default
# 600), --crashes=T1,T2,... (length of each run in seconds; a run without one drives on),
# --restart-after=S (pause between a crash and the next run, default 3), --seed=N.
extends Spatial

const LANES = [-3.0, 0.0, 3.0]
const FRAME = 1.0 / 60.0

var data_dir = ""
var seconds = 600.0
var crashes = []
var restart_after = 3.0
var rng = RandomNumberGenerator.new()

var tuning = {}
var grids = []          # [{list, width, cells}]
var lists = {}          # list name -> [grid index]

var game_time = 0.0
var frames = 0
var run_index = 0
var run_started = 0.0
var crashed_at = -1.0
var run = null          # the node holding one run's objects

# One run's state.
var car = null
var car_lane = 1
var lane_from = 0.0
var lane_to = 0.0
var lane_t = 1.0
var forward_speed = 0.0
var additional_speed = 0.0
var additional_acceleration = 0.0
var difficulty_speed = 0.0
var actual_speed = 0.0
var is_dead = false
var objects_distance = 20.0
var map_distance = 0
var pools = {}
var segments = []
var terrain = null
var coins = 0
var cones_hit = 0
var physics_steps = 0
var traffic_speed = 0.0

func _ready():
	for arg in OS.get_cmdline_args():
		if arg.begins_with("--data="):
			data_dir = arg.substr(7, arg.length())
		elif arg.begins_with("--seconds="):
			seconds = float(arg.substr(10, arg.length()))
		elif arg.begins_with("--crashes="):
			for t in arg.substr(10, arg.length()).split(",", false):
				crashes.append(float(t))
		elif arg.begins_with("--restart-after="):
			restart_after = float(arg.substr(16, arg.length()))
		elif arg.begins_with("--seed="):
			rng.seed = int(arg.substr(7, arg.length()))
	read_data()
	start_run()

func read_json(name):
	var f = File.new()
	var path = data_dir.plus_file(name)
	if f.open(path, File.READ) != OK:
		printerr("peer: cannot read ", path)
		get_tree().quit(2)
		return null
	var parsed = JSON.parse(f.get_as_text())
	f.close()
	if parsed.error != OK:
		printerr("peer: ", path, ": ", parsed.error_string)
		get_tree().quit(2)
		return null
	return parsed.result

func read_data():
	var run_json = read_json("run.json")
	var patterns = read_json("patterns.json")
	if run_json == null or patterns == null:
		return
	tuning = run_json
	traffic_speed = float(tuning["road"]["trafficSpeed"])
	for p in patterns["patterns"]:
		var cells = []
		for row in p["rows"]:
			for c in row:
				cells.append(1 if c == "1" else 0)
		var index = grids.size()
		grids.append({"list": p["list"], "width": int(p["width"]), "cells": cells})
		if not lists.has(p["list"]):
			lists[p["list"]] = []
		lists[p["list"]].append(index)

func box_shape(size):
	var shape = CollisionShape.new()
	shape.shape = BoxShape.new()
	shape.shape.extents = size * 0.5
	return shape

# The model's node: neither side draws in this measurement (the server build has no renderer,
# the game runs headless), so only the node is kept, as the game keeps its model objects.
func cube(_size):
	var model = Spatial.new()
	model.name = "Model"
	return model

func pickup_template(size, height, kind):
	var area = Area.new()
	var shape = box_shape(size)
	area.add_child(shape)
	area.add_child(cube(size))
	area.translation.y = height
	area.set_meta("kind", kind)
	return area

func traffic_template():
	var body = KinematicBody.new()
	var shape = box_shape(Vector3(2.0, 1.6, 4.4))
	shape.translation.y = 0.8
	body.add_child(shape)
	body.add_child(cube(Vector3(2.0, 1.6, 4.4)))
	body.set_meta("kind", "traffic")
	return body

func cone_template():
	var body = RigidBody.new()
	body.mass = 4
	var shape = box_shape(Vector3(0.7, 0.9, 0.7))
	shape.translation.y = 0.45
	body.add_child(shape)
	body.add_child(cube(Vector3(0.7, 0.9, 0.7)))
	body.set_meta("kind", "cone")
	return body

func boost_template():
	var area = Area.new()
	var shape = box_shape(Vector3(2.2, 0.6, 2.2))
	shape.translation.y = 0.3
	area.add_child(shape)
	area.add_child(cube(Vector3(2.2, 0.1, 2.2)))
	area.translation.y = 0.05
	area.set_meta("kind", "boost")
	return area

func segment_template():
	var road = StaticBody.new()
	var ground = box_shape(Vector3(12, 1, 100))
	ground.translation = Vector3(0, -0.5, 50)
	road.add_child(ground)
	for side in [-1.0, 1.0]:
		var wall = box_shape(Vector3(0.5, 1.2, 100))
		wall.translation = Vector3(side * 5.75, 0.6, 50)
		road.add_child(wall)
	road.add_child(cube(Vector3(12, 0.1, 100)))
	return road

# A pool keeps its free objects and its active ones apart, as the game's pools do, so that a
# frame visits only what is on the road.
func make_pool(name, count, make):
	var pool = {"free": [], "active": []}
	for i in range(count):
		var o = make.call_func()
		run.add_child(o)
		park(o)
		pool["free"].append(o)
	pools[name] = pool

# An unused pool object: hidden and out of the physics world's way, as a pooled object is.
func park(o):
	o.visible = false
	if o is CollisionObject:
		o.collision_layer = 0
		o.collision_mask = 0
	if o is RigidBody:
		o.mode = RigidBody.MODE_KINEMATIC
	o.translation = Vector3(0, -100, -1000)

func activate(o, position):
	o.translation = position
	o.rotation = Vector3.ZERO
	o.visible = true
	o.collision_layer = 1
	o.collision_mask = 1
	if o is RigidBody:
		o.mode = RigidBody.MODE_RIGID
		o.linear_velocity = Vector3.ZERO
		o.angular_velocity = Vector3.ZERO

func take(pool):
	if pool["free"].empty():
		return null
	var o = pool["free"].pop_back()
	pool["active"].append(o)
	return o

func give_back(pool, o):
	var i = pool["active"].find(o)
	if i >= 0:
		pool["active"].remove(i)
		pool["free"].append(o)
	park(o)

func start_run():
	run = Spatial.new()
	add_child(run)
	pools = {}
	segments = []
	var road = tuning["road"]
	var sizes = road["pools"]
	make_pool("coins", int(sizes["coins"]), funcref(self, "make_coin"))
	make_pool("sapphireGems", int(sizes["sapphireGems"]), funcref(self, "make_gem"))
	make_pool("enemies", int(sizes["enemies"]), funcref(self, "traffic_template"))
	make_pool("cones", int(sizes["cones"]), funcref(self, "cone_template"))
	make_pool("boosts", int(sizes["boosts"]), funcref(self, "boost_template"))
	for i in range(int(sizes["segmentsPerTrack"])):
		var s = segment_template()
		run.add_child(s)
		s.set_meta("active", false)
		s.translation = Vector3(0, -100, -1000)
		segments.append(s)
	terrain = StaticBody.new()
	var ground = box_shape(Vector3(400, 1, 800))
	ground.translation.y = -0.55
	terrain.add_child(ground)
	run.add_child(terrain)

	car = KinematicBody.new()
	car.add_child(box_shape(Vector3(1.8, 1.2, 4.0)))
	car.add_child(cube(Vector3(1.8, 1.2, 4.0)))
	var sensor = Area.new()
	var sensor_shape = box_shape(Vector3(1.8, 1.2, 4.0))
	sensor_shape.translation.y = 0.6
	sensor.add_child(sensor_shape)
	car.add_child(sensor)
	sensor.connect("area_entered", self, "on_touch")
	sensor.connect("body_entered", self, "on_touch")
	run.add_child(car)

	car_lane = 1
	lane_from = 0.0
	lane_to = 0.0
	lane_t = 1.0
	forward_speed = 0.0
	additional_speed = 0.0
	additional_acceleration = 0.0
	difficulty_speed = 0.0
	actual_speed = 0.0
	is_dead = false
	objects_distance = 20.0
	map_distance = 0
	run_started = game_time
	crashed_at = -1.0

func make_coin():
	return pickup_template(Vector3(1.2, 1.2, 0.6), 1.0, "coin")

func make_gem():
	return pickup_template(Vector3(1.2, 1.4, 1.2), 1.1, "gem")

func on_touch(other):
	if is_dead or not other.has_meta("kind") or not other.visible:
		return
	match other.get_meta("kind"):
		"coin":
			coins += 1
			give_back(pools["coins"], other)
		"gem":
			coins += 1
			give_back(pools["sapphireGems"], other)
		"boost":
			additional_speed += 20
		"cone":
			var side = -1.0 if rng.randf() < 0.5 else 1.0
			other.apply_central_impulse(Vector3(side, 0, actual_speed))
			cones_hit += 1

func _physics_process(delta):
	physics_steps += 1
	if car == null:
		return
	if is_dead:
		actual_speed = actual_speed - 2 if actual_speed > 0 else 0.0
		for o in pools["enemies"]["active"]:
			o.translation.z += traffic_speed
		return
	var c = tuning["car"]
	if forward_speed >= float(c["maxForwardSpeed"]):
		forward_speed = float(c["maxForwardSpeed"])
	else:
		forward_speed += float(c["accelerationSpeed"]) + additional_acceleration
	actual_speed = forward_speed + additional_speed + difficulty_speed
	car.translation.z += actual_speed * delta
	difficulty_speed += delta * float(c["difficultySpeed"])
	if additional_acceleration > 0:
		additional_acceleration -= 0.5 * forward_speed * delta
	else:
		additional_acceleration = 0.0
	if additional_speed > 0:
		additional_speed -= 0.5 * additional_speed * delta
	else:
		additional_speed = 0.0

func row_step():
	return float(tuning["road"]["itemOffset"]) + (actual_speed - additional_speed) / 100.0

func object_step(z):
	var road = tuning["road"]
	if not (objects_distance - z < float(road["maxDistanceInstancing"])):
		return
	var chances = road["chances"]
	var roll = rng.randf_range(0, 100)
	var list = ""
	var threshold = float(chances["coin"])
	if roll <= threshold:
		list = "specialCoinPatterns" if float(chances["specialCoin"]) >= rng.randi_range(0, 99) else "coinPatterns"
	else:
		threshold += float(chances["cone"])
		if roll <= threshold:
			list = "conePatterns"
		else:
			threshold += float(chances["enemy"])
			if roll <= threshold:
				list = "enemyPatterns"
			else:
				threshold += float(chances["boost"])
				if roll <= threshold:
					list = "boostPatterns"
				else:
					threshold += float(chances["sapphireGem"])
					if roll <= threshold:
						list = "sapphireGemPatterns"
	if list == "" or not lists.has(list):
		objects_distance += 6
		return
	var choices = lists[list]
	place(grids[choices[rng.randi_range(0, choices.size() - 1)]])

func pool_of(list):
	match list:
		"coinPatterns", "specialCoinPatterns":
			return pools["coins"]
		"enemyPatterns":
			return pools["enemies"]
		"conePatterns":
			return pools["cones"]
		"boostPatterns":
			return pools["boosts"]
	return pools["sapphireGems"]

func column_x(width, column):
	if width == 3:
		return 6.0 / 2.0 * column - 3.0
	return 7.0 / (width - 1.0) * column - 3.5

func place(grid):
	var width = grid["width"]
	var cells = grid["cells"]
	var pool = pool_of(grid["list"])
	for i in range(cells.size()):
		var column = i % width
		if column == 0:
			objects_distance += row_step()
		if cells[i] != 1:
			continue
		var o = take(pool)
		if o == null:
			continue
		var height = 1.0 if pool == pools["coins"] else (1.1 if pool == pools["sapphireGems"] else 0.0)
		activate(o, Vector3(column_x(width, column), height, objects_distance))

func road_step(z):
	if not (100.0 * map_distance - z < float(tuning["road"]["maxDistanceInstancing"])):
		return
	var chosen = null
	for s in segments:
		if not s.get_meta("active"):
			chosen = s
			break
	if chosen == null:
		chosen = segments[map_distance % segments.size()]
	chosen.set_meta("active", true)
	chosen.translation = Vector3(0, 0, 100.0 * map_distance)
	map_distance += 1

# The bot's look ahead: the nearest lane free of traffic and cones over the next stretch.
func choose_lane(z):
	var blocked = [false, false, false]
	for name in ["enemies", "cones"]:
		for o in pools[name]["active"]:
			var ahead = o.translation.z - z
			if ahead > -3 and ahead < 25 + actual_speed * 0.3:
				var lane = int(round((o.translation.x + 3.0) / 3.0))
				if lane >= 0 and lane < 3:
					blocked[lane] = true
	if not blocked[car_lane]:
		return car_lane
	for step in [1, -1, 2, -2]:
		var lane = car_lane + step
		if lane >= 0 and lane < 3 and not blocked[lane]:
			return lane
	return car_lane

func _process(_delta):
	# The frame clock of --fixed-fps: 1/60 s of game time per frame.
	game_time += FRAME
	frames += 1
	if game_time >= seconds:
		print("peer: %d frames, %d physics steps, %.1f s of game time, %d runs, %d coins, %d cones" % [frames, physics_steps, game_time, run_index + 1, coins, cones_hit])
		get_tree().quit(0)
		return
	if car == null:
		return
	var z = car.translation.z
	if not is_dead:
		object_step(z)
		road_step(z)
		if lane_t >= 1.0:
			var lane = choose_lane(z)
			if lane != car_lane:
				lane_from = LANES[car_lane]
				lane_to = LANES[lane]
				car_lane = lane
				lane_t = 0.0
		if lane_t < 1.0:
			lane_t = min(1.0, lane_t + FRAME / float(tuning["car"]["laneChangeSeconds"]))
			car.translation.x = lerp(lane_from, lane_to, lane_t)
		for name in pools:
			var active = pools[name]["active"]
			for i in range(active.size() - 1, -1, -1):
				var o = active[i]
				if o.translation.z < z - 150.0:
					active.remove(i)
					pools[name]["free"].append(o)
					park(o)
		for s in segments:
			if s.get_meta("active") and s.translation.z < z - 150.0:
				s.set_meta("active", false)
		terrain.translation.z = z
		if run_index < crashes.size() and game_time - run_started >= crashes[run_index]:
			is_dead = true
			crashed_at = game_time
	elif game_time - crashed_at >= restart_after:
		run.queue_free()
		run = null
		car = null
		run_index += 1
		call_deferred("start_run")
