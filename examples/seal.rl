# Choosing the shaft seal once the pump type is known. The rule base "pump"
# loads this one: PUMP TYPE comes from there (EXTERN), and the other globals
# are declared so that What and How reach them here. The second goal shows
# the seal chosen at the end of the consultation.
TITLE SHAFT SEAL

CONFIDENCE ON

GLOBAL STRING PUMP TYPE, DRIVE, DUTY CLASS
GLOBAL DOUBLE POWER
STRING SEAL
BOOLEAN HAZARDOUS, SEAL SHOWN

HIDE SEAL SHOWN

SET EXTERN PUMP TYPE

GOAL SEAL, SEAL SHOWN

RULE SEALLESS
IF HAZARDOUS
THEN SEAL IS MAGNETIC COUPLING CF 90

RULE MECHANICAL
IF NOT HAZARDOUS AND PUMP TYPE IS CENTRIFUGAL OR PUMP TYPE IS MULTISTAGE CENTRIFUGAL
THEN SEAL IS MECHANICAL SEAL

RULE PACKING
IF NOT HAZARDOUS AND PUMP TYPE IS POSITIVE DISPLACEMENT OR PUMP TYPE IS SLURRY PUMP
THEN SEAL IS PACKED GLAND CF 80

RULE SEAL REPORT
IF SEAL IS_DEFINED
THEN DISPLAY SEAL CHOICE
AND SEAL SHOWN
ELSE DISPLAY NO SEAL

QUERY HAZARDOUS "Is the fluid toxic or flammable?"
# Asked only when What If has set the pump type back.
QUERY PUMP TYPE "Which type of pump is to be sealed?"
EXPLAIN SEAL "Hazardous fluids need a seal-less pump with a magnetic coupling; otherwise
centrifugal pumps take a mechanical seal, positive displacement and slurry
pumps a packed gland."
DISPLAY SEAL CHOICE "Shaft seal: %% for the %% pump", [SEAL, PUMP TYPE]
DISPLAY NO SEAL "No shaft seal could be chosen."
END
