-- A small VHDL design for GHDL's dump: std_logic with the nine values
-- (U, L, H, W, -), unsigned, an ascending vector, an enumeration, a boolean
-- and an integer.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

entity tb is
end entity;

architecture sim of tb is
  type state_t is (idle, run, done);
  signal clk   : std_logic := '0';
  signal count : unsigned(3 downto 0) := (others => '0');
  signal asc   : std_logic_vector(0 to 2) := "UXW";
  signal weak  : std_logic := 'U';
  signal state : state_t := idle;
  signal flag  : boolean := false;
  signal n     : integer range 0 to 15 := 0;
begin
  clk <= not clk after 5 ns when now < 250 ns;
  process (clk)
  begin
    if rising_edge(clk) then
      count <= count + 1;
      n <= to_integer(count);
      flag <= count(0) = '1';
      case count(1 downto 0) is
        when "00" => weak <= 'L'; asc <= "LH-";
        when "01" => weak <= 'H'; asc <= "HLZ";
        when "10" => weak <= '-'; asc <= "01W";
        when others => weak <= 'W'; asc <= "10U";
      end case;
      case state is
        when idle => state <= run;
        when run => if count = 7 then state <= done; end if;
        when done => state <= idle;
      end case;
    end if;
  end process;
end architecture;
