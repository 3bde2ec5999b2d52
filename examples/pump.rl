# Selecting a pump for a process line.
#
# The consultation asks about the fluid and the duty point and concludes the
# pump type, its drive and a duty class. When the pump type is known the
# shaft seal is chosen by the rule base "seal".

TITLE PUMP SELECTION
DISPLAY "Pump selection for a process line
	Answer the questions about the fluid and the duty point."

CONFIDENCE ON
THRESHOLD 40
GOALSELECT OFF
CHAINMODE BACKWARD

$INCLUDE pumpvars.rl

VOLUNTEERABLE FLOW RATE
OVERRIDABLE DRIVE
CLEAR HEAD, FLOW RATE
HIDE POWER

SET SOLIDS = 0 CF 80
SET NOT ABRASIVE CF 70
SET SITE IS INDOOR
SET FLUID CLASS CONTAINS CLEAN CF 60, WATER LIKE

GOAL PUMP TYPE, DUTY CLASS [POWER], DRIVE

RULE SLURRY
IF SOLIDS >= 20 AND ABRASIVE TH 50
THEN PUMP TYPE IS SLURRY PUMP CF 95
AND FLUID CLASS CONTAINS SLURRY CF 80

RULE HIGH HEAD
IF HEAD > 120.0 AND VISCOSITY <= 500.0
THEN PUMP TYPE IS MULTISTAGE CENTRIFUGAL
AND DISPLAY MULTISTAGE NOTE

RULE VISCOUS FLUID
IF VISCOSITY > 500.0 OR FLUID CLASS CONTAINS SLURRY
THEN PUMP TYPE IS POSITIVE DISPLACEMENT CF 90

RULE THIN FLUID
IF VISCOSITY <= 500.0 AND NOT FLUID CLASS CONTAINS SLURRY
THEN PUMP TYPE IS CENTRIFUGAL CF 85

RULE HEAVY DUTY
IF FLOW RATE * HEAD / 100.0 > 50.0
THEN HEAVY DUTY CF 85
AND DUTY CLASS IS HEAVY
ELSE DISPLAY LIGHT NOTE

RULE LIGHT DUTY
IF FLOW RATE * HEAD / 100.0 <= 50.0
THEN DUTY CLASS IS LIGHT
AND NOT HEAVY DUTY

RULE POWER NEEDED
IF FLOW RATE > 0.0 AND HEAD > 0.0
THEN POWER = 9.81 * FLOW RATE * HEAD / (1000.0 * EFFICIENCY)

RULE ELECTRIC DRIVE
IF POWER < 75.0 AND SITE IS INDOOR
THEN DRIVE IS ELECTRIC MOTOR
AND DISPLAY SUMMARY
AND LOAD seal
ELSE DRIVE IS DIESEL ENGINE

QUERY VISCOSITY "What is the viscosity of the fluid, in centipoise?", [0, 30000]
QUERY FLOW RATE "What flow rate is needed, in litres per second?", [0.1, 500]
QUERY HEAD "What total head must the pump deliver, in metres?", [1, 2000]
QUERY SOLIDS "What percentage of the fluid is solid matter?", [0, 60]
QUERY ABRASIVE "Are the solids abrasive?"
QUERY SITE "Where will the pump stand?"
QUERY EFFICIENCY "What pump efficiency can be assumed (0.3 to 0.9)?", [0.3, 0.9]
EXPLAIN PUMP TYPE "Centrifugal pumps suit thin fluids; viscous fluids and slurries
need a positive displacement pump."
EXPLAIN POWER "Hydraulic power is rho g Q H; the shaft power divides it by the efficiency."
DISPLAY MULTISTAGE NOTE "A head above 120 m needs several impellers in series."
DISPLAY LIGHT NOTE "The duty is light: a standard motor and bearings will do."
DISPLAY SUMMARY "Pump type: %%, drive power %% kW, duty class %%", [PUMP TYPE, POWER, DUTY CLASS]
END
