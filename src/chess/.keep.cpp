// layer chess
