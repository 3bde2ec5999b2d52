# Designing a steel roof truss.
#
# The consultation asks for the span, the rise, the spacing of the trusses
# and the site, works out the loads at the panel points (dead, live and
# wind), lets the program "config" lay out an A-type truss and the program
# "truss" analyse it for each load case, reads the member forces back from
# the frames "truss_member[n]", and chooses the sections: angles for the
# rafter and the main tie from the relation "angle" (DBMS statement), a
# channel purlin for the bending it carries. Units: m, kN; section tables
# in cm, allowable stresses in kgf/cm2.

TITLE ROOF TRUSS DESIGN
DISPLAY "Roof truss design
	Answer the questions about the roof and the site."

CONFIDENCE OFF
CHAINMODE FORWARD

DOUBLE SPAN, RISE, SPACING, HEIGHT, WIND SPEED
DOUBLE SLOPE, PANEL, AREA NODE, DL, LL, WL, K2, PZ, CPE, DEG
DOUBLE RAFTER FORCE, TIE FORCE, RAFTER LENGTH, RAFTER AREA, TIE AREA, SR, PC, CAPACITY
DOUBLE AREA, RXX, RXX MIN, MX, MY, WPURLIN
INTEGER PANELS, DONE CONFIG, DONE ANALYSIS
STRING TERRAIN, SIZE CLASS, SHAPE, DIR, MEMBER, BASE, SECTION
STRING RAFTER SECTION, TIE SECTION, PURLIN SECTION, RAFTER CHECK
BOOLEAN GEOMETRY, LOADS, ANALYSED, RAFTER CHOSEN, TIE CHOSEN, PURLIN CHOSEN, DESIGNED

GOAL DESIGNED

RULE PANELS
IF SPAN > 0.0
THEN PANELS = 4
AND SHAPE IS A_Type
AND DIR IS x
AND SLOPE = atan(RISE / (SPAN / 2.0))
AND DEG = SLOPE * 57.29578
AND GEOMETRY

RULE MORE PANELS
IF GEOMETRY AND SPAN > 12.0
THEN PANELS = 6

RULE MANY PANELS
IF GEOMETRY AND SPAN > 18.0
THEN PANELS = 8

RULE SIZE CLASS
IF GEOMETRY
THEN SIZE CLASS IS A

RULE LARGE SIZE CLASS
IF GEOMETRY AND SPAN > 20.0
THEN SIZE CLASS IS B

# Loads at a panel point: 0.25 kN/m2 of sheeting and self weight, 0.75 kN/m2
# of live load, and the wind suction 0.6 Vz^2 times the least external
# pressure coefficient, on the roof area a panel point carries.
RULE LOADS
IF GEOMETRY
THEN PANEL = SPAN / PANELS
AND AREA NODE = PANEL / cos(SLOPE) * SPACING
AND DL = 0.25 * AREA NODE
AND LL = 0.75 * AREA NODE
AND K2 = getTerrainFactor(SIZE CLASS, HEIGHT, TERRAIN)
AND PZ = 0.6 * (WIND SPEED * K2) * (WIND SPEED * K2) / 1000.0
AND CPE = getEPC(HEIGHT / SPAN, DEG)
AND WL = 0.0 - CPE * PZ * AREA NODE
AND LOADS

RULE ANALYSIS
IF LOADS
THEN DONE CONFIG = configureTruss(SPAN, RISE, PANELS, SHAPE, DIR)
AND DONE ANALYSIS = setupAnalysis(DL, LL, WL)
AND ANALYSED

# Member 1 is the rafter at the left support, member PANELS + 1 the main tie
# there: the most heavily loaded of each under gravity loads.
RULE FORCES
IF ANALYSED
THEN BASE IS truss_member
AND MEMBER IS getInstanceName(BASE, 1)
AND RAFTER FORCE = 0.0 - FRAME(MEMBER, DLf, 1) - FRAME(MEMBER, LLf, 1)
AND RAFTER LENGTH = FRAME(MEMBER, length, 1)
AND MEMBER IS getInstanceName(BASE, PANELS + 1)
AND TIE FORCE = FRAME(MEMBER, DLf, 1) + FRAME(MEMBER, LLf, 1)
AND RAFTER AREA = RAFTER FORCE * 102.0 / getPc(180.0) / 2.0
AND RXX MIN = 0.85 * RAFTER LENGTH * 100.0 / 180.0
AND TIE AREA = TIE FORCE * 102.0 / 1500.0

# A rafter of two angles back to back, buckling in the plane of the truss
# over 0.85 of its length: the lightest angle whose radius of gyration keeps
# the slenderness within 180 and whose area carries the force at the
# allowable stress for 180; then the stress at its own slenderness.
RULE RAFTER
IF RAFTER FORCE > 0.0
AND DBMS(angle; AREA >= RAFTER AREA, RXX >= RXX MIN; SECTION, AREA, RXX)
THEN RAFTER SECTION IS SECTION
AND SR = 0.85 * RAFTER LENGTH * 100.0 / RXX
AND PC = getPc(SR)
AND CAPACITY = 2.0 * AREA * PC / 102.0
AND RAFTER CHOSEN

RULE RAFTER ADEQUATE
IF RAFTER CHOSEN AND CAPACITY >= RAFTER FORCE
THEN RAFTER CHECK IS adequate

RULE RAFTER SHORT
IF RAFTER CHOSEN AND CAPACITY < RAFTER FORCE
THEN RAFTER CHECK IS not adequate

# A single-angle main tie at the allowable tensile stress 1500 kgf/cm2.
RULE TIE
IF TIE FORCE > 0.0
AND DBMS(angle; AREA >= TIE AREA; SECTION)
THEN TIE SECTION IS SECTION
AND TIE CHOSEN

# Purlins span between trusses and carry the gravity load of one panel:
# M = w L^2 / 10 about both axes of the sloping channel, in kgf cm.
RULE PURLIN
IF LOADS
THEN WPURLIN = (DL + LL) / SPACING * 1.02
AND MX = WPURLIN * SPACING * SPACING * 10000.0 / 10.0 * cos(SLOPE)
AND MY = WPURLIN * SPACING * SPACING * 10000.0 / 10.0 * sin(SLOPE)
AND PURLIN SECTION IS getChannelSectionForBending(MX, MY, 1650.0)
AND PURLIN CHOSEN

RULE REPORT
IF RAFTER CHOSEN AND TIE CHOSEN AND PURLIN CHOSEN
THEN WRITE design.out NUMERIC: PANELS, DL, LL, WL, RAFTER FORCE, TIE FORCE, CAPACITY STRING: RAFTER SECTION, RAFTER CHECK, TIE SECTION, PURLIN SECTION
AND DISPLAY RESULT
AND DESIGNED

QUERY SPAN "What is the span of the truss, in m?", [4, 40]
QUERY RISE "What is the rise at the ridge, in m?", [0.5, 15]
QUERY SPACING "How far apart are the trusses, in m?", [1, 8]
QUERY HEIGHT "How high above the ground is the roof, in m?", [3, 50]
QUERY WIND SPEED "What is the basic wind speed of the site, in m/s?", [10, 60]
QUERY TERRAIN "Which terrain category is the site (Type_1 open to Type_4 city centre)?"

DISPLAY RESULT "Rafter %% (two angles) for %% kN: %%
Main tie %% for %% kN
Purlin %%", [RAFTER SECTION, RAFTER FORCE, RAFTER CHECK, TIE SECTION, TIE FORCE, PURLIN SECTION]
END
