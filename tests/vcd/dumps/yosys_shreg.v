// A shift register synthesized by Yosys into a gate-level netlist whose bits
// are escaped names (\shreg[3]) in cells named shreg_reg[i]; yosys_tb.v
// simulates the netlist with Icarus Verilog.
module shreg(input wire clk, input wire din, output wire dout, output wire [3:0] taps);
  reg [3:0] shreg = 4'b0;
  reg parity = 1'b0;
  always @(posedge clk) begin
    shreg <= {shreg[2:0], din};
    parity <= ^shreg;
  end
  assign dout = shreg[3] ^ parity;
  assign taps = shreg;
endmodule
