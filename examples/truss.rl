# Designing a steel roof truss.
#
# The consultation asks for the span, the rise, the spacing of the trusses
# and the site, works out the loads at the panel points (dead, live and
# wind), lets the program "config" lay out an A-type truss and the program
# "truss" analyse it for each load case, reads the member forces back from
# the frames "truss_member[n]", and designs every member group, the rafter
# and the main tie of two angles back to back, the struts and the slings of
# one angle, from the relation "angle" (DBMS statement), and a channel
# purlin. Units: m, kN; section tables in cm, stresses in kgf/cm2.
#
# Each member is designed for dead + live and dead + wind load (wind
# suction may reverse the force), in compression over 0.85 of its length
# at the allowable stress of getPc and in tension at 1500 kgf/cm2 on the
# gross area, within the slenderness limit of its kind: 180 for members
# that dead and live load compress, 350 for ties that wind reverses, 250
# for other members that only wind compresses, 400 for members always in
# tension. Two angles back to back buckle about their own x axis, one
# angle about its v axis.
#
# The rules run as steps of a state machine: every rule first tests the
# step PHASE, and the loops over the members and the sections run one step
# per cycle (hybrid chaining runs every rule again on each cycle). A cycle
# that only reassigns known variables counts as deducing nothing, so each
# loop step forgets and concludes TICK anew. Every variable that rules
# conclude starts with a value (SET), so that no condition sends the chain
# backward into the loops; only the answers are asked.

TITLE ROOF TRUSS DESIGN
DISPLAY "Roof truss design
	Answer the questions about the roof and the site."

CONFIDENCE OFF
CHAINMODE HYBRID

DOUBLE SPAN, RISE, SPACING, HEIGHT, WIND SPEED
DOUBLE SLOPE, DEG, PANEL, AREA NODE, DL, LL, WL, K2, PZ, CPE
DOUBLE F1, F2, MLEN, CN1, CN2, TN1, TN2, CMEM, TMEM, LIM, RNEED, RMIN, TMAX, AMIN, LAST WT
DOUBLE WT, AREA, RXX, RVV, ZXX, ZYY, R, ATOT, TCAP, SR, PC, CCAP, UC, UT, US, UF
DOUBLE GOVU, GOVS, GFORCE, GCAP, GSR, GLIM, SSR, SLIM
DOUBLE HEAVY WT, HEAVY AREA, HEAVY RXX, HEAVY RVV
DOUBLE RAFTER FORCE, RAFTER CAP, RAFTER SR, RAFTER LIM
DOUBLE TIE FORCE, TIE CAP, TIE SR, TIE LIM
DOUBLE STRUT FORCE, STRUT CAP, STRUT SR, STRUT LIM
DOUBLE SLING FORCE, SLING CAP, SLING SR, SLING LIM
DOUBLE WPURLIN, WUP, MX, MY, MXW, MYW, FG, FW, FMAX, FB
INTEGER PANELS, NMEMBS, DONE CONFIG, DONE ANALYSIS, K, COUNT, NANGLES, STAGE, EXPLAINING
INTEGER RAFTER SLENDER, RAFTER LIMIT, TIE SLENDER, TIE LIMIT, STRUT SLENDER, STRUT LIMIT
INTEGER SLING SLENDER, SLING LIMIT, PURLIN STRESS, PURLIN ALLOWED
INTEGER GMEMBER, SMEMBER, RAFTER MEMBER, TIE MEMBER, STRUT MEMBER, SLING MEMBER
STRING PHASE, TERRAIN, SIZE CLASS, SHAPE, DIR, BASE, MEMBER, MTYPE, GTYPE, SECTION, CAND
STRING CCOMB, TCOMB, GCOMB, GKIND, HEAVY SECTION, GROUPWORD
STRING RAFTER SECTION, RAFTER COMB, TIE SECTION, TIE COMB, STRUT SECTION, STRUT COMB
STRING SLING SECTION, SLING COMB, PURLIN SECTION, PURLIN COMB
BOOLEAN TICK, DONE

HIDE TICK

SET PHASE IS start
SET STAGE = 0
SET EXPLAINING = 0
SET K = 0
SET COUNT = 0
SET NANGLES = 1
SET NMEMBS = 0
SET GMEMBER = 0
SET SMEMBER = 0
SET F1 = 0.0
SET F2 = 0.0
SET MLEN = 0.0
SET CN1 = 0.0
SET CN2 = 0.0
SET TN1 = 0.0
SET TN2 = 0.0
SET CMEM = 0.0
SET TMEM = 0.0
SET LIM = 400.0
SET RNEED = 0.0
SET RMIN = 0.0
SET TMAX = 0.0
SET AMIN = 0.0
SET LAST WT = 0.0
SET WT = 0.0
SET AREA = 0.0
SET RXX = 0.0
SET RVV = 0.0
SET ZXX = 0.0
SET ZYY = 0.0
SET R = 1.0
SET ATOT = 0.0
SET TCAP = 0.0
SET SR = 0.0
SET PC = 0.0
SET CCAP = 0.0
SET UC = 0.0
SET UT = 0.0
SET US = 0.0
SET UF = 0.0
SET GOVU = 0.0
SET GOVS = 0.0
SET GFORCE = 0.0
SET GCAP = 0.0
SET GSR = 0.0
SET GLIM = 0.0
SET SSR = 0.0
SET SLIM = 0.0
SET HEAVY WT = 0.0
SET HEAVY AREA = 0.0
SET HEAVY RXX = 0.0
SET HEAVY RVV = 0.0
SET RAFTER FORCE = 0.0
SET RAFTER CAP = 0.0
SET RAFTER SR = 0.0
SET RAFTER LIM = 0.0
SET TIE FORCE = 0.0
SET TIE CAP = 0.0
SET TIE SR = 0.0
SET TIE LIM = 0.0
SET STRUT FORCE = 0.0
SET STRUT CAP = 0.0
SET STRUT SR = 0.0
SET STRUT LIM = 0.0
SET SLING FORCE = 0.0
SET SLING CAP = 0.0
SET SLING SR = 0.0
SET SLING LIM = 0.0
SET RAFTER MEMBER = 0
SET RAFTER SLENDER = 0
SET RAFTER LIMIT = 0
SET TIE SLENDER = 0
SET TIE LIMIT = 0
SET STRUT SLENDER = 0
SET STRUT LIMIT = 0
SET SLING SLENDER = 0
SET SLING LIMIT = 0
SET TIE MEMBER = 0
SET STRUT MEMBER = 0
SET SLING MEMBER = 0
SET FG = 0.0
SET FW = 0.0
SET FMAX = 0.0
SET FB = 1650.0
SET SECTION IS none
SET CAND IS none
SET MTYPE IS none
SET GTYPE IS none
SET CCOMB IS none
SET TCOMB IS none
SET GCOMB IS none
SET GKIND IS none
SET HEAVY SECTION IS none
SET RAFTER SECTION IS none
SET RAFTER COMB IS none
SET TIE SECTION IS none
SET TIE COMB IS none
SET STRUT SECTION IS none
SET STRUT COMB IS none
SET SLING SECTION IS none
SET SLING COMB IS none
SET PURLIN SECTION IS none
SET PURLIN COMB IS none

GOAL DONE

# ---- The questions -----------------------------------------------------------

# The terrain categories named here, in this order, make the answer menu.
RULE INPUTS
IF PHASE IS start AND SPAN > 0.0 AND RISE > 0.0 AND SPACING > 0.0 AND HEIGHT > 0.0
AND TERRAIN IS Type_1 OR TERRAIN IS Type_2 OR TERRAIN IS Type_3 OR TERRAIN IS Type_4
AND WIND SPEED > 0.0
THEN PHASE IS geometry

RULE INPUTS MISSING
IF PHASE IS start
THEN PHASE IS stopped
AND DISPLAY NO INPUT
AND DONE

# ---- Geometry, loads and analysis --------------------------------------------

# Panels of at most 3 m along the span.
RULE GEOMETRY
IF PHASE IS geometry
THEN PANELS = 4
AND SHAPE IS A_Type
AND DIR IS x
AND SLOPE = atan(RISE / (SPAN / 2.0))
AND DEG = SLOPE * 57.29578
AND SIZE CLASS IS A

RULE PANELS 6
IF PHASE IS geometry AND SPAN > 12.0
THEN PANELS = 6

RULE PANELS 8
IF PHASE IS geometry AND SPAN > 18.0
THEN PANELS = 8

RULE PANELS 10
IF PHASE IS geometry AND SPAN > 24.0
THEN PANELS = 10

RULE PANELS 12
IF PHASE IS geometry AND SPAN > 30.0
THEN PANELS = 12

RULE PANELS 14
IF PHASE IS geometry AND SPAN > 36.0
THEN PANELS = 14

RULE LARGE SIZE CLASS
IF PHASE IS geometry AND SPAN > 20.0
THEN SIZE CLASS IS B

# Loads at a panel point: 0.25 kN/m2 of sheeting and self weight, 0.75 kN/m2
# of live load, and the wind suction 0.6 Vz^2 times the least external
# pressure coefficient, on the roof area a panel point carries.
RULE LOADS
IF PHASE IS geometry
THEN PANEL = SPAN / PANELS
AND AREA NODE = PANEL / cos(SLOPE) * SPACING
AND DL = 0.25 * AREA NODE
AND LL = 0.75 * AREA NODE
AND K2 = getTerrainFactor(SIZE CLASS, HEIGHT, TERRAIN)
AND PZ = 0.6 * (WIND SPEED * K2) * (WIND SPEED * K2) / 1000.0
AND CPE = getEPC(HEIGHT / SPAN, DEG)
AND WL = 0.0 - CPE * PZ * AREA NODE
AND PHASE IS analysis

RULE ANALYSIS
IF PHASE IS analysis
THEN DONE CONFIG = configureTruss(SPAN, RISE, PANELS, SHAPE, DIR)
AND DONE ANALYSIS = setupAnalysis(DL, LL, WL)
AND BASE IS truss_member
AND NMEMBS = FRAME(truss_configuration, nmembs, 1)
AND LAST WT = 0.0
AND WT = 0.0
AND PHASE IS heaviest

# The heaviest angle of the table, for the explanation of a member that no
# angle carries.
RULE HEAVIEST NEXT
IF PHASE IS heaviest
THEN DBMS(angle; WT > LAST WT; SECTION, WT, AREA, RXX, RVV)
AND PHASE IS heaviest test

RULE HEAVIEST STEP
IF PHASE IS heaviest test AND WT > LAST WT
THEN LAST WT = WT
AND HEAVY SECTION IS SECTION
AND HEAVY AREA = AREA
AND HEAVY RXX = RXX
AND HEAVY RVV = RVV
AND UNDEFINE TICK AND TICK
AND PHASE IS heaviest

RULE HEAVIEST FOUND
IF PHASE IS heaviest test
THEN STAGE = 1
AND PHASE IS setup

# ---- The member groups, one after the other ------------------------------------

RULE SETUP RAFTER
IF PHASE IS setup AND STAGE == 1
THEN GTYPE IS RAFTER AND NANGLES = 2 AND PHASE IS survey

RULE SETUP TIE
IF PHASE IS setup AND STAGE == 2
THEN GTYPE IS MAIN_TIE AND NANGLES = 2 AND PHASE IS survey

RULE SETUP STRUT
IF PHASE IS setup AND STAGE == 3
THEN GTYPE IS STRUT AND NANGLES = 1 AND PHASE IS survey

RULE SETUP SLING
IF PHASE IS setup AND STAGE == 4
THEN GTYPE IS SLING AND NANGLES = 1 AND PHASE IS survey

RULE SETUP PURLIN
IF PHASE IS setup AND STAGE == 5
THEN PHASE IS purlin

# The survey gathers the group's members into the frame group_data: force
# in compression and in tension, the combination of each, length,
# slenderness limit and member number, one position per member.
RULE SURVEY START
IF PHASE IS survey
THEN K = 0
AND COUNT = 0
AND RMIN = 0.0
AND TMAX = 0.0
AND FCREATE_FRAME group_data
AND FADD_ATTR group_data, FDOUBLE, comp, tens, len, lim
AND FADD_ATTR group_data, FSTRING, ccomb, tcomb
AND FADD_ATTR group_data, FINTEGER, no
AND PHASE IS survey loop

RULE SURVEY NEXT
IF PHASE IS survey loop AND K < NMEMBS
THEN K = K + 1
AND MEMBER IS getInstanceName(BASE, K)
AND MTYPE IS FRAME(MEMBER, type, 1)
AND UNDEFINE TICK AND TICK
AND PHASE IS survey member

RULE SURVEY DONE
IF PHASE IS survey loop
THEN PHASE IS pick start

RULE SURVEY SKIP
IF PHASE IS survey member AND NOT MTYPE IS GTYPE
THEN PHASE IS survey loop

# Forces as tension positive: F1 under dead + live, F2 under dead + wind.
RULE SURVEY FORCES
IF PHASE IS survey member
THEN F1 = FRAME(MEMBER, DLf, 1) + FRAME(MEMBER, LLf, 1)
AND F2 = FRAME(MEMBER, DLf, 1) + FRAME(MEMBER, WLf, 1)
AND MLEN = FRAME(MEMBER, length, 1)
AND CN1 = (ABS(F1) - F1) / 2.0
AND CN2 = (ABS(F2) - F2) / 2.0
AND TN1 = (ABS(F1) + F1) / 2.0
AND TN2 = (ABS(F2) + F2) / 2.0
AND COUNT = COUNT + 1

RULE COMPRESSION LIVE
IF PHASE IS survey member AND CN1 >= CN2
THEN CMEM = CN1 AND CCOMB IS DEAD & LIVE

RULE COMPRESSION WIND
IF PHASE IS survey member AND CN1 < CN2
THEN CMEM = CN2 AND CCOMB IS DEAD & WIND

RULE TENSION LIVE
IF PHASE IS survey member AND TN1 >= TN2
THEN TMEM = TN1 AND TCOMB IS DEAD & LIVE

RULE TENSION WIND
IF PHASE IS survey member AND TN1 < TN2
THEN TMEM = TN2 AND TCOMB IS DEAD & WIND

# Slenderness limits; forces below 1 N count as none.
RULE LIMIT COMPRESSED
IF PHASE IS survey member AND F1 < -0.001
THEN LIM = 180.0

RULE LIMIT REVERSED TIE
IF PHASE IS survey member AND F1 > 0.001 AND F2 < -0.001
THEN LIM = 350.0

RULE LIMIT WIND ONLY
IF PHASE IS survey member AND F1 >= -0.001 AND F1 <= 0.001 AND F2 < -0.001
THEN LIM = 250.0

RULE LIMIT TENSION
IF PHASE IS survey member AND F1 >= -0.001 AND F2 >= -0.001
THEN LIM = 400.0

# The least radius of gyration the limits need and the largest tension.
RULE SURVEY STORE
IF PHASE IS survey member
THEN FINSERT_VAL group_data, comp, COUNT, CMEM
AND FINSERT_VAL group_data, tens, COUNT, TMEM
AND FINSERT_VAL group_data, len, COUNT, MLEN
AND FINSERT_VAL group_data, lim, COUNT, LIM
AND FINSERT_VAL group_data, ccomb, COUNT, CCOMB
AND FINSERT_VAL group_data, tcomb, COUNT, TCOMB
AND FINSERT_VAL group_data, no, COUNT, K
AND RNEED = 0.85 * MLEN * 100.0 / LIM
AND RMIN = (RMIN + RNEED + ABS(RMIN - RNEED)) / 2.0
AND TMAX = (TMAX + TMEM + ABS(TMAX - TMEM)) / 2.0
AND PHASE IS survey loop

# ---- Choosing the lightest angle that carries every member of the group --------

RULE PICK EMPTY
IF PHASE IS pick start AND COUNT == 0
THEN PHASE IS group done

RULE PICK START
IF PHASE IS pick start
THEN LAST WT = 0.0
AND WT = 0.0
AND AMIN = TMAX * 102.0 / 1500.0 / NANGLES
AND EXPLAINING = 0
AND PHASE IS pick

RULE PICK ONE ANGLE
IF PHASE IS pick AND NANGLES == 1
THEN DBMS(angle; WT > LAST WT, RVV >= RMIN, AREA >= AMIN; SECTION, WT, AREA, RXX, RVV)
AND R = RVV
AND PHASE IS pick test

RULE PICK TWO ANGLES
IF PHASE IS pick AND NANGLES == 2
THEN DBMS(angle; WT > LAST WT, RXX >= RMIN, AREA >= AMIN; SECTION, WT, AREA, RXX, RVV)
AND R = RXX
AND PHASE IS pick test

RULE PICK FOUND
IF PHASE IS pick test AND WT > LAST WT
THEN LAST WT = WT
AND CAND IS SECTION
AND ATOT = NANGLES * AREA
AND PHASE IS check start

RULE PICK NONE
IF PHASE IS pick test
THEN PHASE IS explain

# No angle carries the group: the heaviest one is checked the same way to
# say where it falls short.
RULE SHORTFALL ONE ANGLE
IF PHASE IS explain AND NANGLES == 1
THEN R = HEAVY RVV

RULE SHORTFALL TWO ANGLES
IF PHASE IS explain AND NANGLES == 2
THEN R = HEAVY RXX

RULE SHORTFALL
IF PHASE IS explain
THEN CAND IS HEAVY SECTION
AND ATOT = NANGLES * HEAVY AREA
AND EXPLAINING = 1
AND PHASE IS check start

RULE CHECK START
IF PHASE IS check start
THEN TCAP = ATOT * 1500.0 / 102.0
AND K = 0
AND GOVU = 0.0
AND GOVS = 0.0
AND PHASE IS check loop

RULE CHECK NEXT
IF PHASE IS check loop AND K < COUNT
THEN K = K + 1
AND CMEM = FRAME(group_data, comp, K)
AND TMEM = FRAME(group_data, tens, K)
AND MLEN = FRAME(group_data, len, K)
AND LIM = FRAME(group_data, lim, K)
AND SR = 0.85 * MLEN * 100.0 / R
AND PC = getPc(SR)
AND CCAP = ATOT * PC / 102.0
AND UC = CMEM / CCAP
AND UT = TMEM / TCAP
AND UF = (UC + UT + ABS(UC - UT)) / 2.0
AND US = SR / LIM
AND UNDEFINE TICK AND TICK
AND PHASE IS check member

RULE CHECK FAILS
IF PHASE IS check member AND EXPLAINING == 0 AND UF > 1.0 OR US > 1.0
THEN PHASE IS pick

RULE GOVERNS IN COMPRESSION
IF PHASE IS check member AND UF > GOVU AND UC >= UT
THEN GFORCE = 0.0 - CMEM
AND GCAP = CCAP
AND GCOMB IS FRAME(group_data, ccomb, K)
AND GKIND IS compression

RULE GOVERNS IN TENSION
IF PHASE IS check member AND UF > GOVU AND UC < UT
THEN GFORCE = TMEM
AND GCAP = TCAP
AND GCOMB IS FRAME(group_data, tcomb, K)
AND GKIND IS tension

RULE GOVERNS
IF PHASE IS check member AND UF > GOVU
THEN GOVU = UF
AND GMEMBER = FRAME(group_data, no, K)
AND GSR = SR
AND GLIM = LIM

RULE MOST SLENDER
IF PHASE IS check member AND US > GOVS
THEN GOVS = US
AND SMEMBER = FRAME(group_data, no, K)
AND SSR = SR
AND SLIM = LIM

RULE CHECK CONTINUES
IF PHASE IS check member
THEN PHASE IS check loop

RULE CHECK PASSED
IF PHASE IS check loop AND K >= COUNT AND EXPLAINING == 0
THEN PHASE IS group done

# Too slender for any angle, or too weak: what to change differs.
RULE TOO SLENDER
IF PHASE IS check loop AND K >= COUNT AND EXPLAINING == 1 AND GOVS > 1.0
THEN PHASE IS stopped
AND DISPLAY NO ANGLE SLENDER
AND DONE

RULE TOO WEAK
IF PHASE IS check loop AND K >= COUNT AND EXPLAINING == 1
THEN PHASE IS stopped
AND DISPLAY NO ANGLE
AND DONE

# ---- The designed group --------------------------------------------------------

RULE STORE RAFTER
IF PHASE IS group done AND STAGE == 1 AND COUNT > 0
THEN RAFTER SECTION IS CAND AND RAFTER FORCE = GFORCE AND RAFTER COMB IS GCOMB
AND RAFTER CAP = GCAP AND RAFTER SR = SSR AND RAFTER LIM = SLIM AND RAFTER MEMBER = GMEMBER
AND RAFTER SLENDER = SSR + 0.5 AND RAFTER LIMIT = SLIM

RULE STORE TIE
IF PHASE IS group done AND STAGE == 2 AND COUNT > 0
THEN TIE SECTION IS CAND AND TIE FORCE = GFORCE AND TIE COMB IS GCOMB
AND TIE CAP = GCAP AND TIE SR = SSR AND TIE LIM = SLIM AND TIE MEMBER = GMEMBER
AND TIE SLENDER = SSR + 0.5 AND TIE LIMIT = SLIM

RULE STORE STRUT
IF PHASE IS group done AND STAGE == 3 AND COUNT > 0
THEN STRUT SECTION IS CAND AND STRUT FORCE = GFORCE AND STRUT COMB IS GCOMB
AND STRUT CAP = GCAP AND STRUT SR = SSR AND STRUT LIM = SLIM AND STRUT MEMBER = GMEMBER
AND STRUT SLENDER = SSR + 0.5 AND STRUT LIMIT = SLIM

RULE STORE SLING
IF PHASE IS group done AND STAGE == 4 AND COUNT > 0
THEN SLING SECTION IS CAND AND SLING FORCE = GFORCE AND SLING COMB IS GCOMB
AND SLING CAP = GCAP AND SLING SR = SSR AND SLING LIM = SLIM AND SLING MEMBER = GMEMBER
AND SLING SLENDER = SSR + 0.5 AND SLING LIMIT = SLIM

RULE NEXT STAGE
IF PHASE IS group done
THEN STAGE = STAGE + 1
AND UNDEFINE TICK AND TICK
AND PHASE IS setup

# ---- The purlin ----------------------------------------------------------------

# Purlins at the panel points span between trusses as continuous beams,
# M = w L^2 / 10, in kgf cm. Gravity: dead and live load, bending about
# both axes of the sloping channel. Wind: the suction less the dead load
# across the roof bends it upward about its x axis while the dead load
# along the roof still bends it about y. The first channel that keeps
# Mx / Zxx + My / Zyy within 1650 kgf/cm2 for both wins.
RULE PURLIN LOADS
IF PHASE IS purlin
THEN WPURLIN = (DL + LL) / SPACING * 1.02
AND MX = WPURLIN * SPACING * SPACING * 10000.0 / 10.0 * cos(SLOPE)
AND MY = WPURLIN * SPACING * SPACING * 10000.0 / 10.0 * sin(SLOPE)
AND WUP = (WL - DL * cos(SLOPE)) / SPACING * 1.02
AND MXW = (WUP + ABS(WUP)) / 2.0 * SPACING * SPACING * 10000.0 / 10.0
AND MYW = DL / SPACING * 1.02 * SPACING * SPACING * 10000.0 / 10.0 * sin(SLOPE)
AND LAST WT = 0.0
AND WT = 0.0
AND PHASE IS purlin pick

RULE PURLIN NEXT
IF PHASE IS purlin pick
THEN DBMS(channel; WT > LAST WT; SECTION, WT, ZXX, ZYY)
AND PHASE IS purlin test

RULE PURLIN TRY
IF PHASE IS purlin test AND WT > LAST WT
THEN LAST WT = WT
AND CAND IS SECTION
AND FG = MX / ZXX + MY / ZYY
AND FW = MXW / ZXX + MYW / ZYY
AND FMAX = (FG + FW + ABS(FG - FW)) / 2.0
AND UNDEFINE TICK AND TICK
AND PHASE IS purlin check

RULE PURLIN NONE
IF PHASE IS purlin test
THEN PHASE IS stopped
AND DISPLAY NO PURLIN
AND DONE

RULE PURLIN SHORT
IF PHASE IS purlin check AND FMAX > FB
THEN PHASE IS purlin pick

RULE PURLIN GRAVITY
IF PHASE IS purlin check AND FG >= FW
THEN PURLIN COMB IS DEAD & LIVE

RULE PURLIN UPLIFT
IF PHASE IS purlin check AND FG < FW
THEN PURLIN COMB IS DEAD & WIND

RULE PURLIN CHOSEN
IF PHASE IS purlin check
THEN PURLIN SECTION IS CAND
AND PURLIN STRESS = FMAX + 0.5
AND PURLIN ALLOWED = FB
AND PHASE IS report

# ---- The design -----------------------------------------------------------------

# "design.out": the loads, then a summary per group (angles, governing
# member, its force, its capacity, the group's largest slenderness and its
# limit; member type, section, combination), the purlin's stress, and last
# one GROUP record per angle group and the PURLIN record. GROUP is a word of
# the rule language, so the record's text is read from "groupword.dat".
RULE REPORT
IF PHASE IS report
THEN READ groupword.dat, GROUPWORD
AND WRITE design.out NUMERIC: SPAN, RISE, SPACING, PANELS, DL, LL, WL

RULE SUMMARY RAFTER
IF PHASE IS report AND NOT RAFTER SECTION IS none
THEN WRITE design.out NUMERIC: 2, RAFTER MEMBER, RAFTER FORCE, RAFTER CAP, RAFTER SR, RAFTER LIM STRING: RAFTER, RAFTER SECTION, RAFTER COMB

RULE SUMMARY TIE
IF PHASE IS report AND NOT TIE SECTION IS none
THEN WRITE design.out NUMERIC: 2, TIE MEMBER, TIE FORCE, TIE CAP, TIE SR, TIE LIM STRING: MAIN_TIE, TIE SECTION, TIE COMB

RULE SUMMARY STRUT
IF PHASE IS report AND NOT STRUT SECTION IS none
THEN WRITE design.out NUMERIC: 1, STRUT MEMBER, STRUT FORCE, STRUT CAP, STRUT SR, STRUT LIM STRING: STRUT, STRUT SECTION, STRUT COMB

RULE SUMMARY SLING
IF PHASE IS report AND NOT SLING SECTION IS none
THEN WRITE design.out NUMERIC: 1, SLING MEMBER, SLING FORCE, SLING CAP, SLING SR, SLING LIM STRING: SLING, SLING SECTION, SLING COMB

RULE SUMMARY PURLIN
IF PHASE IS report
THEN WRITE design.out NUMERIC: FMAX, FB STRING: PURLIN, PURLIN SECTION, PURLIN COMB

RULE RECORD RAFTER
IF PHASE IS report AND NOT RAFTER SECTION IS none
THEN WRITE design.out NUMERIC: 2 STRING: GROUPWORD, RAFTER, RAFTER SECTION

RULE RECORD TIE
IF PHASE IS report AND NOT TIE SECTION IS none
THEN WRITE design.out NUMERIC: 2 STRING: GROUPWORD, MAIN_TIE, TIE SECTION

RULE RECORD STRUT
IF PHASE IS report AND NOT STRUT SECTION IS none
THEN WRITE design.out NUMERIC: 1 STRING: GROUPWORD, STRUT, STRUT SECTION

RULE RECORD SLING
IF PHASE IS report AND NOT SLING SECTION IS none
THEN WRITE design.out NUMERIC: 1 STRING: GROUPWORD, SLING, SLING SECTION

RULE DESIGNED
IF PHASE IS report
THEN WRITE design.out STRING: PURLIN, PURLIN SECTION
AND PHASE IS designed
AND DISPLAY RESULT
AND DONE

QUERY SPAN "What is the span of the truss, in m?", [4, 40]
QUERY RISE "What is the rise at the ridge, in m?", [0.5, 15]
QUERY SPACING "How far apart are the trusses, in m?", [1, 8]
QUERY HEIGHT "How high above the ground is the roof, in m?", [3, 50]
QUERY TERRAIN "Which terrain category is the site (Type_1 open to Type_4 city centre)?"
QUERY WIND SPEED "What is the basic wind speed of the site, in m/s?", [10, 60]

DISPLAY RESULT "Design (forces in kN, tension positive; capacity of the governing member)
Rafter:   2 x %% member %% under %%
   force %% capacity %% slenderness %% (limit %%)
Main tie: 2 x %% member %% under %%
   force %% capacity %% slenderness %% (limit %%)
Struts:   1 x %% member %% under %%
   force %% capacity %% slenderness %% (limit %%)
Slings:   1 x %% member %% under %%
   force %% capacity %% slenderness %% (limit %%)
Purlin:   %% under %% stress %% of %% kgf/cm2", [RAFTER SECTION, RAFTER MEMBER, RAFTER COMB, RAFTER FORCE, RAFTER CAP, RAFTER SLENDER, RAFTER LIMIT, TIE SECTION, TIE MEMBER, TIE COMB, TIE FORCE, TIE CAP, TIE SLENDER, TIE LIMIT, STRUT SECTION, STRUT MEMBER, STRUT COMB, STRUT FORCE, STRUT CAP, STRUT SLENDER, STRUT LIMIT, SLING SECTION, SLING MEMBER, SLING COMB, SLING FORCE, SLING CAP, SLING SLENDER, SLING LIMIT, PURLIN SECTION, PURLIN COMB, PURLIN STRESS, PURLIN ALLOWED]

DISPLAY NO INPUT "No design: every question must be answered, and the terrain category
must be one of Type_1 to Type_4 (the answer was %%).", [TERRAIN]

DISPLAY NO ANGLE "No design: no angle in the table can make the %% group.
The heaviest angle, %% (number of angles %%), carries %% kN
in member %%, which needs %% kN (%%) under %%.
Reduce the spacing of the trusses or increase the rise,
or design this group from a heavier series of sections.", [GTYPE, CAND, NANGLES, GCAP, GMEMBER, GFORCE, GKIND, GCOMB]

DISPLAY NO ANGLE SLENDER "No design: no angle in the table can make the %% group.
Even the heaviest angle, %% (number of angles %%), reaches a slenderness
of %% in member %%, where %% is allowed; in member %% it carries %% kN
where %% kN (%%) is needed under %%.
Lower the rise, so that the web members are shorter,
or design this group from a heavier series of sections.", [GTYPE, CAND, NANGLES, SSR, SMEMBER, SLIM, GMEMBER, GCAP, GFORCE, GKIND, GCOMB]

DISPLAY NO PURLIN "No design: no channel in the table can be the purlin
spanning %% m between the trusses: even the heaviest,
%%, is stressed to %% kgf/cm2 where %% is allowed.
Reduce the spacing of the trusses.", [SPACING, CAND, FMAX, FB]
END
