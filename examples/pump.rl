# Selecting a pump for a process line.
#
# The consultation asks about the fluid and the duty point and concludes the
# pump type, the duty class with the shaft power, and the drive. Then the
# rule base "seal" is loaded, which chooses the shaft seal.
#
# With confidence on, every rule that concludes a goal is tried, and the
# conclusion with the highest confidence stands: a slurry pump (95) wins over
# the positive displacement pump (90 times the confidence of SLURRY in FLUID
# CLASS) that VISCOUS FLUID also proposes for a slurry.

TITLE PUMP SELECTION
DISPLAY "Pump selection for a process line
	Answer the questions about the fluid and the duty point."

CONFIDENCE ON
THRESHOLD 40
GOALSELECT OFF
CHAINMODE BACKWARD

$INCLUDE pumpvars.rl

# Who knows the shaft power may give it; otherwise POWER NEEDED works it out.
VOLUNTEERABLE POWER
# The drive concluded is shown and may be replaced by another.
OVERRIDABLE DRIVE

SET MOTOR LIMIT = 75
SET FLUID CLASS CONTAINS LIQUID

GOAL PUMP TYPE, DUTY CLASS [POWER], DRIVE

RULE SLURRY
IF SOLIDS >= 20 AND ABRASIVE TH 50
THEN PUMP TYPE IS SLURRY PUMP CF 95
AND FLUID CLASS CONTAINS SLURRY CF 80

RULE HIGH HEAD
IF HEAD > 120.0 AND VISCOSITY <= 500.0 AND NOT FLUID CLASS CONTAINS SLURRY
THEN PUMP TYPE IS MULTISTAGE CENTRIFUGAL CF 90
AND DISPLAY MULTISTAGE NOTE

RULE VISCOUS FLUID
IF VISCOSITY > 500.0 OR FLUID CLASS CONTAINS SLURRY
THEN PUMP TYPE IS POSITIVE DISPLACEMENT CF 90

RULE THIN FLUID
IF VISCOSITY <= 500.0 AND NOT FLUID CLASS CONTAINS SLURRY
THEN PUMP TYPE IS CENTRIFUGAL CF 85

# Without a viscosity ("//" for don't know) a centrifugal pump is the usual
# guess; seal, which needs the pump type, is then still loaded.
RULE VISCOSITY UNKNOWN
IF NOT VISCOSITY IS_DEFINED
THEN PUMP TYPE IS CENTRIFUGAL CF 40

# The ELSE part shows a note; a conclusion there would only get the
# confidence 0 of the condition that failed.
RULE HEAVY DUTY
IF FLOW RATE * HEAD / 100.0 > 50.0
THEN DUTY CLASS IS HEAVY
ELSE DISPLAY LIGHT NOTE

RULE LIGHT DUTY
IF FLOW RATE * HEAD / 100.0 <= 50.0
THEN DUTY CLASS IS LIGHT

RULE POWER NEEDED
IF FLOW RATE > 0.0 AND HEAD > 0.0
THEN POWER = 9.81 * FLOW RATE * HEAD / (1000.0 * EFFICIENCY)

RULE ELECTRIC DRIVE
IF POWER < MOTOR LIMIT AND SITE IS INDOOR
THEN DRIVE IS ELECTRIC MOTOR
AND DISPLAY SUMMARY
AND LOAD seal

RULE DIESEL DRIVE
IF POWER >= MOTOR LIMIT OR SITE IS OUTDOOR
THEN DRIVE IS DIESEL ENGINE CF 90
AND DISPLAY SUMMARY
AND LOAD seal

QUERY HEAD "What total head must the pump deliver, in metres?", [1, 2000]
QUERY SOLIDS "What percentage of the fluid is solid matter?", [0, 60]
QUERY ABRASIVE "Are the solids abrasive?"
QUERY VISCOSITY "What is the viscosity of the fluid, in centipoise?", [0, 30000]
QUERY FLOW RATE "What flow rate is needed, in litres per second?", [0.1, 500]
QUERY POWER "What shaft power does the pump need, in kW?", [0.1, 5000]
QUERY EFFICIENCY "What pump efficiency can be assumed (0.3 to 0.9)?", [0.3, 0.9]
QUERY SITE "Where will the pump stand?"
QUERY DRIVE "Which drive is to be used instead?"
EXPLAIN PUMP TYPE "Abrasive slurries need a slurry pump and fluids above 500 cP a positive
displacement pump; thin fluids take a centrifugal pump, with several stages
for a head above 120 m. Without a viscosity a centrifugal pump is the usual
guess."
EXPLAIN POWER "The shaft power is rho g Q H for water, divided by the pump efficiency."
EXPLAIN DRIVE "An electric motor indoors below the motor limit of 75 kW; a diesel engine
outdoors or above it."
DISPLAY MULTISTAGE NOTE "A head above 120 m needs several impellers in series."
DISPLAY LIGHT NOTE "The duty is light: a standard motor and bearings will do."
DISPLAY SUMMARY "Pump type: %%, duty class %%
Drive: %% for %% kW", [PUMP TYPE, DUTY CLASS, DRIVE, POWER]
END
