# Variables of the pump selection. The conclusions a user asks about are
# GLOBAL: they keep their values when "seal" is loaded, which declares them
# too, so What and How still reach them at the end of the consultation.
GLOBAL STRING PUMP TYPE, DRIVE, DUTY CLASS
GLOBAL DOUBLE POWER
STRING SITE
DOUBLE FLOW RATE, HEAD, VISCOSITY, EFFICIENCY
INTEGER SOLIDS, MOTOR LIMIT
BOOLEAN ABRASIVE
GROUP FLUID CLASS
