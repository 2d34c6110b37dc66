program Seiten;
uses Etiketten;
begin
  WriteLn(Seitenzahl(100, 21));
end.
