unit Unit1;
interface
uses SysUtils, Classes;
{$IFDEF X} (* c *) // l
const S = 'it''s'#13#10; H = $FF; R = 1.5e3; A: array[1..2] of Integer = (1, 2);
implementation
procedure &begin; begin X := Y^.Z[(.1.)] <> @Q end;
end.
